#!/bin/sh
# The check over a one-module project in a folder named with a blank, an accent and a quote, whose
# project file names its module in the code page (R\350gles.bas) while the file on disk carries the
# UTF-8 spelling, as a checkout on Linux of names committed from Windows does.
#   OneModuleInAnAccentedFolder.sh CHECK WORKFOLDER
set -eu
check=$1
root="$2/Projets d'$(printf '\303\251t\303\251')"
rm -rf "$root"
mkdir -p "$root/App"
printf 'Type=Exe\r\nModule=modRules; R\350gles.bas\r\nStartup="Sub Main"\r\nName="App"\r\n' >"$root/App/App.vbp"
printf 'Attribute VB_Name = "modRules"\r\nOption Explicit\r\n\r\nPublic Sub Main()\r\nIf True Then\r\nDebug.Print "\351t\351"\r\nEnd If\r\nEnd Sub\r\n' \
  >"$root/App/$(printf 'R\303\250gles.bas')"
exec "$check" --only open-save-all,indenting "$root"
