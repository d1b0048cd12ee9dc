Attribute VB_Name = "modA"
Option Explicit
Public Sub A()
If a Then
b = 1
End If
If a And _
