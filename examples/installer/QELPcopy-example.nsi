; An installer that hands its data files and applications to QELPcopy for one HotSync user
; and reports what QELPcopy answered. Build it with
;   makensis -DQELPCOPY=path\to\QELPcopy.exe -DEXAMPLES=path\to\examples QELPcopy-example.nsi
; and run it with /S for no windows; the HotSync user comes from /USER=NAME (default Jane).
Unicode false
Name "QELPcopy example"
!ifndef OUTFILE
!define OUTFILE "QELPcopy-example-setup.exe"
!endif
OutFile "${OUTFILE}"
InstallDir "$TEMP\QELPcopy-example"
RequestExecutionLevel user
ShowInstDetails show

!include "FileFunc.nsh"

Page directory
Page instfiles

Var User
Var Code

Section "Install"
    ${GetParameters} $0
    ${GetOptions} $0 "/USER=" $User
    StrCmp $User "" 0 +2
        StrCpy $User "Jane"

    SetOutPath "$INSTDIR"
    File "${QELPCOPY}"
    SetOutPath "$INSTDIR\data"
    File "${EXAMPLES}\data\*.dat"
    SetOutPath "$INSTDIR\apps"
    File "${EXAMPLES}\apps\*.app"
    SetOutPath "$INSTDIR"

    ; QELPcopy writes QELPcopy.log into the folder it runs in; its exit code is the number
    ; of files it handled, or -1 when nothing could be installed.
    ExecWait '"$INSTDIR\QELPcopy.exe" -username "$User" -datapath "$INSTDIR\data\*.dat" -applicationpath "$INSTDIR\apps\*.app"' $Code
    IntCmp $Code 0 refused failed handled
    refused:
        DetailPrint "QELPcopy installed nothing (the agreement was refused, or no file was found)"
        MessageBox MB_ICONEXCLAMATION "Nothing was installed for $User." /SD IDOK
        Goto done
    failed:
        DetailPrint "QELPcopy could not install for $User: exit code $Code"
        MessageBox MB_ICONSTOP "Nothing was installed: see $INSTDIR\QELPcopy.log." /SD IDOK
        SetErrorLevel 2
        Goto done
    handled:
        DetailPrint "QELPcopy handled $Code files for $User"
        MessageBox MB_ICONINFORMATION "$Code files were installed for $User." /SD IDOK
    done:
    FileOpen $1 "$INSTDIR\installer-result.txt" w
    FileWrite $1 "QELPcopy exit code: $Code"
    FileClose $1
SectionEnd
