; The Windows players' installer: the game with its README and licence in
; %LOCALAPPDATA%\Programs\ksiezyc, for the player alone and so with no
; administrator's prompt, a shortcut in the Start menu and an entry in the
; installed apps, which removes it. Built by CMakeLists.txt beside this:
;   makensis -INPUTCHARSET UTF8 -DFILES=DIR -DICON=ICO -DCOPYRIGHT=TEXT
;            -DVERSION=X.Y.Z -DOUTFILE=EXE installer.nsi
; DIR holds ksiezyc.exe, README.txt and LICENSE.txt. Installed again, the
; same version repairs what is there and a newer one replaces it, in the
; folder the first install chose. /S installs and uninstalls silently.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files keep no dates of their own: one build gives the same bytes.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "Księżyc"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ksiezyc"
!define SHORTCUT "$SMPROGRAMS\${NAME}.lnk"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\ksiezyc"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" InstallLocation
BrandingText "ksiezyc ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "${NAME}"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileDescription "${NAME} ${VERSION} setup"
VIAddVersionKey /LANG=0 CompanyName "ksiezyc developers"
VIAddVersionKey /LANG=0 LegalCopyright "${COPYRIGHT}"

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\ksiezyc.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; The first is the one for a Windows in any other language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Polish"

Section
    SetOutPath "$INSTDIR"
    File "${FILES}\ksiezyc.exe" "${FILES}\README.txt" "${FILES}\LICENSE.txt"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "${SHORTCUT}" "$INSTDIR\ksiezyc.exe" "" "$INSTDIR\ksiezyc.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "ksiezyc developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\ksiezyc.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
    ; In KiB, as the installed apps show it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" EstimatedSize $0
SectionEnd

; Only what the installer put there: a folder the player chose keeps
; whatever else it holds.
Section Uninstall
    Delete "${SHORTCUT}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\ksiezyc.exe"
    Delete "$INSTDIR\README.txt"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
