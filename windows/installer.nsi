; The installer of Scorvane for Windows. It installs for the current user
; only (no administrator rights) into %LOCALAPPDATA%\Programs\Scorvane, adds
; the Start-menu entries "Scorvane" and "Scorvane settings" and an entry under
; "Installed apps", and writes an uninstaller that removes every file it
; installed. Silent use:
;   Scorvane-...-setup.exe /S [/D=folder]      Uninstall.exe /S
; scripts/build-windows.sh runs makensis with VERSION, VERSION4, SIZE_KB,
; ICON, FILES (the lists of files, made from the staged tree) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "${FILES}"

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Scorvane"

Name "Scorvane"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Scorvane"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"

VIProductVersion "${VERSION4}"
VIAddVersionKey "ProductName" "Scorvane"
VIAddVersionKey "CompanyName" "Tellurim"
VIAddVersionKey "FileDescription" "Scorvane installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Tellurim"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Scorvane.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Scorvane"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Scorvane"
  !insertmacro ScorvaneInstallFiles
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Scorvane.lnk" "$INSTDIR\Scorvane.exe" "" "$INSTDIR\Scorvane.exe" 0 \
    SW_SHOWNORMAL "" "Football competitions, standings, matches and teams"
  CreateShortcut "$SMPROGRAMS\Scorvane settings.lnk" "$INSTDIR\ScorvaneSettings.exe" "" \
    "$INSTDIR\ScorvaneSettings.exe" 0 SW_SHOWNORMAL "" "The service address and your access token for Scorvane"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "Scorvane"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "Tellurim"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\Scorvane.exe"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  ; Only what the installer put there: a folder that holds anything else stays.
  !insertmacro ScorvaneRemoveFiles
  Delete "$INSTDIR\Uninstall.exe"
  Delete "$SMPROGRAMS\Scorvane.lnk"
  Delete "$SMPROGRAMS\Scorvane settings.lnk"
  DeleteRegKey HKCU "${UNINST_KEY}"
  RMDir "$INSTDIR"
SectionEnd
