; An installer that hands its data files and applications to QELPcopy for one HotSync user
; and reports what QELPcopy answered. Build it with
;   makensis -DQELPCOPY=path\to\QELPcopy.exe -DEXAMPLES=path\to\examples
;            -DOUTFILE=path\to\setup.exe QELPcopy-example.nsi
; (without OUTFILE the setup is written beside this script). Run it with /S for no windows;
; /USER=NAME names the HotSync user (default Jane) and /HOTSYNCDIR=FOLDER the HotSync
; Manager's folder, which a person picks on a page of its own; a value with a space is
; quoted, around the whole argument or around the value. QELPcopy runs in the install
; folder (/D=FOLDER, last and unquoted), and its QELPcopy.log is left there.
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

; Takes an option ("/USER=") from the stack and leaves its value on this installer's command
; line there, "" when it is not given (letter case is ignored, the last one given counts).
; The line is split into arguments at the spaces outside quotes, and a quote only opens or
; closes a quoted run, so that "/USER=Jane Smith" and /USER="Jane Smith" both give
; Jane Smith. A backslash stands for itself: "/HOTSYNCDIR=C:\HotSync\" is a folder too.
Function OptionValue
    Exch $0 ; the option
    Push $1 ; what is left of the command line
    Push $2 ; its next character
    Push $3 ; the argument read so far
    Push $4 ; 1 inside quotes
    Push $5 ; the option's length
    Push $6 ; the value found
    Push $7 ; the argument's start, as long as the option
    ${GetParameters} $1
    StrLen $5 $0
    StrCpy $3 ""
    StrCpy $4 0
    StrCpy $6 ""
    next:
        StrCpy $2 $1 1
        StrCpy $1 $1 "" 1
        StrCmp $2 '"' quote
        StrCmp $2 "" argument_ends
        StrCmp $4 1 keep
        StrCmp $2 " " argument_ends
        StrCmp $2 "$\t" argument_ends
    keep:
        StrCpy $3 "$3$2"
        Goto next
    quote:
        IntOp $4 1 - $4
        Goto next
    argument_ends:
        StrCpy $7 $3 $5
        StrCmp $7 $0 0 +2
            StrCpy $6 $3 "" $5
        StrCpy $3 ""
        StrCmp $2 "" 0 next
    StrCpy $0 $6
    Pop $7
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Function .onInit
    Push "/USER="
    Call OptionValue
    Pop $User
    StrCmp $User "" 0 +2
        StrCpy $User "Jane"
    Push "/HOTSYNCDIR="
    Call OptionValue
    Pop $HotSyncDir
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
