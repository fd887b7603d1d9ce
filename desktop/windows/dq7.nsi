; The Windows installer, dq7-setup.exe, made by scripts/windows/installer.sh
; with makensis from the staged game (STAGE: dq7.exe and its DLLs), the
; mark of an installed copy (MARKER) and the game's icon (ICON); VERSION
; and OUTFILE come from the script too.
;
; Run by an administrator it installs into Program Files for every account,
; otherwise into the account's own programs folder; either way a Start menu
; entry with the game's icon and an entry in "Apps" whose uninstaller
; removes everything installed here. The players' records live in each
; player's %LOCALAPPDATA%\dq7, which the installed game makes and the
; uninstaller leaves alone.

; A 64-bit installer for the 64-bit game: Program Files and the registry
; are the 64-bit ones without redirection.
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\dq7"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_INSTALLMODE_INSTDIR dq7
!define MULTIUSER_USE_PROGRAMFILES64
; An uninstaller finds the mode it was installed in by where its own
; "Apps" entry is (the machine's or the account's registry).
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "UninstallString"
!include MultiUser.nsh
!include MUI2.nsh

Name "dq7"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "dq7 ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "dq7"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "dq7 installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026 dq7 maintainers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; Every file named here is removed again by the uninstaller below.
Section "dq7"
  SetOutPath "$INSTDIR"
  File "${STAGE}\dq7.exe"
  File "${STAGE}\libfreeglut.dll"
  File "${STAGE}\glew32.dll"
  File "/oname=dq7-installed" "${MARKER}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\dq7.lnk" "$INSTDIR\dq7.exe" "" "$INSTDIR\dq7.exe" 0

  ; The "Apps" entry, in the machine's registry or the account's (SHCTX
  ; follows the install mode).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "dq7"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "dq7 maintainers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\dq7.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; Kilobytes, as "Apps" shows them.
  SectionGetSize 0 $1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\dq7.lnk"
  Delete "$INSTDIR\dq7.exe"
  Delete "$INSTDIR\libfreeglut.dll"
  Delete "$INSTDIR\glew32.dll"
  Delete "$INSTDIR\dq7-installed"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: anything else there is not the installer's to remove.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
