; The Windows installer, made by tools/windows/package.sh with makensis:
;   makensis -DVERSION=2.1 -DVERSION4=2.1.0.0 -DFILES=nsis-files.nsh
;            -DICON=app/resources/telmira.ico -DOUTFILE=telmira-2.1-setup.exe installer.nsi
; Installs for the current user (no administrator needed) or for all users,
; as chosen on its first page or by /CurrentUser or /AllUsers; /S installs
; without questions. It registers *.sbn templates to open in the tool, for
; the user or for all users as it installs. One install at a time: finding
; the other kind (for all users while installing for the user, or the
; reverse) it offers to remove it first, and ends without installing when
; that is declined or cannot be done; a silent install then ends with exit
; status 2 and changes nothing. The uninstaller removes exactly the files
; installed, the Start menu entry, the file type and the registry entries;
; the user's backups and templates stay.

Unicode true
; 64-bit stub: the programs are 64-bit, and a 64-bit-only Wine runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "DOMOWY TELMIRA"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\telmira"
; The template files' type, under Software\Classes of HKCU or HKLM.
!define PROGID "telmira.template"
!define CLASSES "Software\Classes"
; The exit status of a silent install that finds the other kind of install.
!define EXIT_OTHER_INSTALL 2

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "Domowy Telmira"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include "${FILES}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "CompanyName" "Domowy Telmira"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) Domowy Telmira"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\telmira.exe"
!define MUI_FINISHPAGE_RUN_FUNCTION RunTool

!define MULTIUSER_PAGE_CUSTOMFUNCTION_LEAVE InstallModeLeave
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Polish"

; The other kind of install than the one chosen: its folder in $0 and
; whether this installer may remove it in $1 ("yes" or "no"); $0 is empty
; when there is none.
Function FindOtherInstall
    StrCpy $1 no
    ${If} $MultiUser.InstallMode == AllUsers
        ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
        StrCpy $1 yes
    ${Else}
        ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
        ; Only an administrator may remove what was installed for all.
        ${If} $MultiUser.Privileges == Admin
        ${OrIf} $MultiUser.Privileges == Power
            StrCpy $1 yes
        ${EndIf}
    ${EndIf}
    ${If} $0 != ""
    ${AndIfNot} ${FileExists} "$0\uninstall.exe"
        StrCpy $0 ""
    ${EndIf}
FunctionEnd

; Two installs, one for the user and one for all users, would give two Start
; menu entries and two uninstall entries, and the file type to whichever came
; last: the other one goes, or this one does not install. Sets the error flag
; when this one must not install.
Function CheckOtherInstall
    Call FindOtherInstall
    ; A value not there (no other install) sets the error flag too.
    ClearErrors
    ${If} $0 == ""
        Return
    ${EndIf}
    ${If} $1 != yes
        MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} jest już zainstalowany dla wszystkich użytkowników tego komputera (w folderze $0).$\r$\n$\r$\nNie trzeba go instalować osobno dla siebie: uruchom go z menu Start. Aby go zainstalować tylko dla siebie, poproś administratora o jego odinstalowanie." /SD IDOK
        SetErrors
        Return
    ${EndIf}
    ${If} $MultiUser.InstallMode == AllUsers
        StrCpy $2 "tylko dla bieżącego użytkownika"
    ${Else}
        StrCpy $2 "dla wszystkich użytkowników"
    ${EndIf}
    ; A silent install never removes another install on its own.
    MessageBox MB_YESNO|MB_ICONQUESTION "${PRODUCT} jest już zainstalowany $2 (w folderze $0).$\r$\n$\r$\nDwie instalacje naraz nie są możliwe. Czy odinstalować tamtą przed instalacją tej? Kopie zapasowe i szablony użytkowników pozostaną na dysku." /SD IDNO IDYES remove
    SetErrors
    Return
remove:
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
    ; A folder kept for a file of the user's own is no failure.
    ClearErrors
    ${If} ${FileExists} "$0\uninstall.exe"
        MessageBox MB_OK|MB_ICONSTOP "Nie udało się odinstalować ${PRODUCT} z folderu $0. Odinstaluj go w ustawieniach systemu Windows (Aplikacje) i uruchom instalator ponownie." /SD IDOK
        SetErrors
    ${EndIf}
FunctionEnd

Function .onInit
    !insertmacro MULTIUSER_INIT
    ; The install-mode page, where the check runs otherwise, is not shown to
    ; a silent install nor to a user who can only install for himself.
    StrCpy $0 0
    ${If} $MultiUser.Privileges != Admin
    ${AndIf} $MultiUser.Privileges != Power
        StrCpy $0 1
    ${EndIf}
    ${If} ${Silent}
    ${OrIf} $0 == 1
        Call CheckOtherInstall
        ${If} ${Errors}
            SetErrorLevel ${EXIT_OTHER_INSTALL}
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Function InstallModeLeave
    Call CheckOtherInstall
    ${If} ${Errors}
        ; Back to the choice: the other kind of install may be chosen instead.
        Abort
    ${EndIf}
FunctionEnd

; The installer runs as an administrator for an install for all users (and
; elevated whenever its user may be): the tool started from it would run as
; the administrator too, with its backups in the administrator's profile.
; After an install for all users the box starts unticked; and whenever the
; installer is elevated, a ticked box starts the tool through the desktop's
; own shell (explorer.exe hands the start to the running shell), as the user
; signed in to the desktop.
Function FinishShow
    ${If} $MultiUser.InstallMode == AllUsers
        SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
    ${EndIf}
FunctionEnd

Function RunTool
    ${If} $MultiUser.Privileges == Admin
    ${OrIf} $MultiUser.Privileges == Power
        Exec '"$WINDIR\explorer.exe" "$INSTDIR\telmira.exe"'
    ${Else}
        Exec '"$INSTDIR\telmira.exe"'
    ${EndIf}
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
    ; Installs for the user and for everyone may both be on the computer:
    ; the uninstaller removes the one it belongs to, the folder it is in.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 == $INSTDIR
        Call un.MultiUser.InstallMode.CurrentUser
    ${Else}
        Call un.MultiUser.InstallMode.AllUsers
    ${EndIf}
FunctionEnd

Section
    ; An earlier version's files go first, so that none of them stays behind
    ; unknown to the new uninstaller.
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    !insertmacro TELMIRA_INSTALL_FILES
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\telmira.exe" "" "$INSTDIR\telmira.exe" 0

    ; *.sbn opens in the tool (telmira FILE.sbn loads it as its template
    ; button does). Also listed under "Open with", so that a user who gave
    ; the type to another program can still pick the tool.
    WriteRegStr SHCTX "${CLASSES}\${PROGID}" "" "Szablon ustawień ${PRODUCT}"
    WriteRegStr SHCTX "${CLASSES}\${PROGID}\DefaultIcon" "" '"$INSTDIR\telmira.exe",0'
    WriteRegStr SHCTX "${CLASSES}\${PROGID}\shell\open\command" "" '"$INSTDIR\telmira.exe" "%1"'
    WriteRegStr SHCTX "${CLASSES}\.sbn" "" "${PROGID}"
    WriteRegStr SHCTX "${CLASSES}\.sbn\OpenWithProgids" "${PROGID}" ""
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\telmira.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Domowy Telmira"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section Uninstall
    !insertmacro TELMIRA_UNINSTALL_FILES
    Delete "$INSTDIR\uninstall.exe"
    ; Only when empty: a file of the user's own keeps the folder.
    RMDir "$INSTDIR"
    ; A per-user install in its default place may have made the user's
    ; Programs folder itself; again only when empty.
    ${If} $MultiUser.InstallMode == CurrentUser
    ${AndIf} $INSTDIR == "$LOCALAPPDATA\Programs\${MULTIUSER_INSTALLMODE_INSTDIR}"
        RMDir "$LOCALAPPDATA\Programs"
    ${EndIf}
    Delete "${SHORTCUT}"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"

    ; The type goes; .sbn only as far as it is still the tool's: another
    ; program may have taken it since.
    DeleteRegKey SHCTX "${CLASSES}\${PROGID}"
    DeleteRegValue SHCTX "${CLASSES}\.sbn\OpenWithProgids" "${PROGID}"
    DeleteRegKey /ifempty SHCTX "${CLASSES}\.sbn\OpenWithProgids"
    ReadRegStr $0 SHCTX "${CLASSES}\.sbn" ""
    ${If} $0 == "${PROGID}"
        DeleteRegValue SHCTX "${CLASSES}\.sbn" ""
    ${EndIf}
    DeleteRegKey /ifempty SHCTX "${CLASSES}\.sbn"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
