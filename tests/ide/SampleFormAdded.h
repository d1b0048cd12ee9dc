// A small form of the test's own added to the copy of the sample group's App project: the
// controls' lines as the designer block holds them (CR LF ends, three blanks a level).
#pragma once

#include <fstream>
#include <string>

#include "QvideRun.h"

namespace qvide::testing {

inline void AddSampleForm(const QvideRun& run, const std::string& name, const std::string& controls) {
  std::ofstream(run.Work("App/" + name + ".frm"), std::ios::binary)
      << "VERSION 5.00\r\nBegin VB.Form " << name
      << " \r\n   Caption         =   \"Layout\"\r\n   ClientHeight    =   3000\r\n   ClientLeft      =   60\r\n"
         "   ClientTop       =   345\r\n   ClientWidth     =   4500\r\n   LinkTopic       =   \"Form1\"\r\n"
         "   ScaleHeight     =   3000\r\n   ScaleWidth      =   4500\r\n"
      << controls << "End\r\nAttribute VB_Name = \"" << name
      << "\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
         "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\nOption Explicit\r\n";
  std::string project = ReadAll(run.Work("App/App.vbp"));
  project.insert(project.find("Form=frmMain.frm\r\n"), "Form=" + name + ".frm\r\n");
  std::ofstream(run.Work("App/App.vbp"), std::ios::binary) << project;
}

// A form holding controls of other libraries, as real ones do: a third-party edit control whose
// Caption line points at a record of its own in the .frx, a button of another library with its
// caption in its line, and a label, button and frame of another library without Caption lines.
inline void AddThirdPartyForm(const QvideRun& run) {
  AddSampleForm(run, "frmThird",
                "   Begin VB.CommandButton cmdFind \r\n      Caption         =   \"Find\"\r\n      TabIndex        =   0\r\n"
                "   End\r\n"
                "   Begin imText6Ctl.imText txtSearch \r\n      Caption         =   \"frmThird.frx\":0000\r\n"
                "      TabIndex        =   1\r\n   End\r\n"
                "   Begin Threed.SSCommand cmdGo \r\n      Caption         =   \"Go\"\r\n      TabIndex        =   2\r\n"
                "   End\r\n"
                "   Begin MSForms.Label lblHint \r\n      TabIndex        =   3\r\n   End\r\n"
                "   Begin MSForms.CommandButton cmdMore \r\n      TabIndex        =   4\r\n   End\r\n"
                "   Begin MSForms.Frame fraBox \r\n      TabIndex        =   5\r\n   End\r\n");
  std::ofstream(run.Work("App/frmThird.frx"), std::ios::binary) << std::string("\x06\x00\x00\x00Search", 10);
}

}  // namespace qvide::testing
