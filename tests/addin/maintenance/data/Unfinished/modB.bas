Attribute VB_Name = "modB"
Option Explicit
Public Sub B()
If a Then
b = 1
End If
End Sub
