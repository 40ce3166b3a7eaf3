; An installer that hands its data files and applications to QELPcopy for one HotSync user
; and reports what QELPcopy answered. Build it with
;   makensis -DQELPCOPY=path\to\QELPcopy.exe -DEXAMPLES=path\to\examples QELPcopy-example.nsi
; Run it with /S for no windows; /USER=NAME names the HotSync user (default Jane) and
; /HOTSYNCDIR=FOLDER the HotSync Manager's folder, which a person picks on a page of its own.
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

Var User
Var HotSyncDir
Var Code

Page directory
PageEx directory
    DirText "Where is the HotSync Manager installed? QELPcopy needs its libraries." \
        "HotSync Manager folder" "Browse..."
    DirVar $HotSyncDir
PageExEnd
Page instfiles

Function .onInit
    ${GetParameters} $0
    ${GetOptions} $0 "/USER=" $User
    StrCmp $User "" 0 +2
        StrCpy $User "Jane"
    ${GetOptions} $0 "/HOTSYNCDIR=" $HotSyncDir
    StrCmp $HotSyncDir "" 0 +2
        StrCpy $HotSyncDir "$PROGRAMFILES\HotSync Manager"
FunctionEnd

Section "Install"
    SetOutPath "$INSTDIR"
    File "${QELPCOPY}"
    File "${EXAMPLES}\license.txt"
    SetOutPath "$INSTDIR\data"
    File "${EXAMPLES}\data\*.dat"
    SetOutPath "$INSTDIR\apps"
    File "${EXAMPLES}\apps\*.app"
    SetOutPath "$INSTDIR"

    ; QELPcopy.exe is not in the HotSync Manager's folder, so the loader finds the manager's
    ; libraries on PATH: the folder goes in front of it for QELPcopy, which inherits the
    ; installer's environment.
    ReadEnvStr $0 PATH
    System::Call 'kernel32::SetEnvironmentVariable(t "PATH", t "$HotSyncDir;$0") i'

    ; A person accepts the agreement in QELPcopy's own window; a silent install has had it
    ; accepted by whoever runs it silently, and shows none.
    StrCpy $1 '-licensepath "$INSTDIR\license.txt" '
    IfSilent 0 +2
        StrCpy $1 ""

    ; QELPcopy writes QELPcopy.log into the folder it runs in. Its exit code is the number of
    ; files it handled, 0 when it installed nothing (the agreement was refused, or no file was
    ; found), -1 when nothing could be installed (no user, or no HotSync Manager), -2 when it
    ; crashed. ExecWait waits for the end, so a count of 259 is a count here (a caller that
    ; polls GetExitCodeProcess would take 259 for a program still running).
    ExecWait '"$INSTDIR\QELPcopy.exe" $1-username "$User" -datapath "$INSTDIR\data\*.dat" -applicationpath "$INSTDIR\apps\*.app"' $Code
    IntCmp $Code 0 refused failed handled
    refused:
        DetailPrint "QELPcopy installed nothing (the agreement was refused, or no file was found)"
        MessageBox MB_ICONEXCLAMATION "Nothing was installed for $User." /SD IDOK
        Goto done
    failed:
        DetailPrint "QELPcopy could not install for $User: exit code $Code"
        IfFileExists "$INSTDIR\QELPcopy.log" 0 nolog
            MessageBox MB_ICONSTOP "Nothing was installed: see $INSTDIR\QELPcopy.log." /SD IDOK
            Goto failed_end
        nolog:
            MessageBox MB_ICONSTOP "Nothing was installed: QELPcopy could not run (exit code $Code)." /SD IDOK
        failed_end:
        SetErrorLevel 2
        Goto done
    handled:
        DetailPrint "QELPcopy handled $Code files for $User"
        MessageBox MB_ICONINFORMATION "$Code files were installed for $User." /SD IDOK
    done:
    FileOpen $2 "$INSTDIR\installer-result.txt" w
    FileWrite $2 "QELPcopy exit code: $Code"
    FileClose $2
SectionEnd
