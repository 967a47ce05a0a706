; The installer of Scorvane for Windows. It installs for the current user
; only (no administrator rights) into %LOCALAPPDATA%\Programs\Scorvane, adds
; the Start-menu entries "Scorvane" (carrying the identity that the program's
; notifications are shown under) and "Scorvane settings" and an entry under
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
!include "LogicLib.nsh"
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

; Windows shows a desktop program's toasts (the news of followed matches) only
; when a shortcut in the Start menu carries the identity they are sent under,
; its System.AppUserModel.ID. NSIS has no command for that property, so the
; shell's own shortcut object writes it, through COM. Should that fail,
; Scorvane writes it itself at its next start.
!define APP_ID "Tellurim.Scorvane"
!define CLSID_ShellLink "{00021401-0000-0000-C000-000000000046}"
!define IID_IShellLinkW "{000214F9-0000-0000-C000-000000000046}"
!define IID_IPersistFile "{0000010b-0000-0000-C000-000000000046}"
!define IID_IPropertyStore "{886d8eeb-8cf2-4446-8d02-cdba1dbdcf99}"
!define PKEY_AppUserModel "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}"

; Gives the shortcut $R0 the identity ${APP_ID}.
Function SetShortcutIdentity
  Push $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  StrCpy $2 0
  StrCpy $3 0
  System::Call 'ole32::CoCreateInstance(g "${CLSID_ShellLink}", p 0, i 1, g "${IID_IShellLinkW}", *p .r1) i .r0'
  ${If} $0 = 0
    ; IPersistFile: Load is method 5, Save method 6.
    System::Call '$1->0(g "${IID_IPersistFile}", *p .r2) i .r0'
    ${If} $0 = 0
      System::Call '$2->5(w "$R0", i 0) i .r0'
    ${EndIf}
    ${If} $0 = 0
      System::Call '$1->0(g "${IID_IPropertyStore}", *p .r3) i .r0'
    ${EndIf}
    ${If} $0 = 0
      ; The property's key, and the value as a PROPVARIANT of VT_LPWSTR (31)
      ; pointing at the identity.
      System::Call '*(&g16 "${PKEY_AppUserModel}", i 5) p .r4'
      System::Call '*(&w64 "${APP_ID}") p .r6'
      System::Call '*(&i2 31, &i2 0, &i2 0, &i2 0, p r6, p 0) p .r5'
      ; IPropertyStore: SetValue is method 6, Commit method 7.
      System::Call '$3->6(p r4, p r5) i .r0'
      ${If} $0 = 0
        System::Call '$3->7() i .r0'
      ${EndIf}
      ${If} $0 = 0
        System::Call '$2->6(w "$R0", i 1) i .r0'
      ${EndIf}
      System::Free $4
      System::Free $5
      System::Free $6
    ${EndIf}
    ${If} $3 <> 0
      System::Call '$3->2()'
    ${EndIf}
    ${If} $2 <> 0
      System::Call '$2->2()'
    ${EndIf}
    System::Call '$1->2()'
  ${EndIf}
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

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
  StrCpy $R0 "$SMPROGRAMS\Scorvane.lnk"
  Call SetShortcutIdentity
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
