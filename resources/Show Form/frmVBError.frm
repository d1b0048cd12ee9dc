VERSION 5.00
Begin VB.Form frmVBError 
   BorderStyle     =   3  'Fixed Dialog
   Caption         =   "Error"
   ClientHeight    =   2175
   ClientLeft      =   45
   ClientTop       =   330
   ClientWidth     =   5415
   LinkTopic       =   "Form1"
   MaxButton       =   0   'False
   MinButton       =   0   'False
   ScaleHeight     =   2175
   ScaleWidth      =   5415
   ShowInTaskbar   =   0   'False
   StartUpPosition =   1  'CenterOwner
   Begin VB.CommandButton cmdOK 
      Cancel          =   -1  'True
      Caption         =   "OK"
      Default         =   -1  'True
      Height          =   375
      Left            =   4080
      TabIndex        =   0
      Top             =   1680
      Width           =   1215
   End
   Begin VB.Label lblDescription 
      Height          =   735
      Left            =   120
      TabIndex        =   3
      Top             =   840
      Width           =   5175
   End
   Begin VB.Label lblSource 
      Height          =   255
      Left            =   120
      TabIndex        =   2
      Top             =   480
      Width           =   5175
   End
   Begin VB.Label lblNumber 
      Height          =   255
      Left            =   120
      TabIndex        =   1
      Top             =   120
      Width           =   5175
   End
End
Attribute VB_Name = "frmVBError"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = False
Attribute VB_PredeclaredId = True
Attribute VB_Exposed = False
Option Explicit

' Shows an error that a procedure's error handler caught:
'   Set frmVBError.Error = Err
'   frmVBError.Show vbModal
Public Property Set Error(ByVal objError As ErrObject)
    lblNumber.Caption = "Error Number: " & CStr(objError.Number)
    lblSource.Caption = "Source: " & objError.Source
    lblDescription.Caption = objError.Description
End Property

Private Sub cmdOK_Click()
    Unload Me
End Sub
