; Korimbo's installer for Windows, made by scripts/build-windows:
;   makensis -DVERSION=2.50.0.82 -DBITS=32 -DSTAGE=folder -DICON=korimbo.ico -DOUTFILE=setup.exe Korimbo.nsi
; A per-user installation, without administrator rights. The program keeps
; its settings in .\Korimbo.ini, in the folder it is started in, so the Start
; menu starts it in a folder of the user's own that it may write,
; %APPDATA%\Korimbo. The uninstaller leaves that folder's Korimbo.ini unless
; the user asks for it to go.

Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "x64.nsh"

!define PRODUCT "Korimbo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korimbo"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Korimbo"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

; The installer's own version block carries the program's numbers.
VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer (${BITS}-bit)"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "Korimbo developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 Korimbo developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\Korimbo.exe"
!define MUI_FINISHPAGE_RUN_FUNCTION StartFromSettingsFolder

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
!if ${BITS} == 64
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "This is the 64-bit Korimbo; on 32-bit Windows install the 32-bit one (win32)." /SD IDOK
    Abort
  ${EndIf}
!endif
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Function StartFromSettingsFolder
  SetOutPath "$APPDATA\Korimbo"
  Exec '"$INSTDIR\Korimbo.exe"'
FunctionEnd

Section "Korimbo"
  SetOutPath "$INSTDIR"
  File "${STAGE}/Korimbo.exe"
  File "${STAGE}/korimbo-cli.exe"
  File "${STAGE}/README.txt"
  File "${STAGE}/LICENSE.txt"
  File "${STAGE}/WORDLISTS.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; The shortcut's working folder is the output folder when it is made.
  CreateDirectory "$APPDATA\Korimbo"
  SetOutPath "$APPDATA\Korimbo"
  CreateShortcut "$SMPROGRAMS\Korimbo.lnk" "$INSTDIR\Korimbo.exe" "" "$INSTDIR\Korimbo.exe" 0 \
    SW_SHOWNORMAL "" "Generate random passwords"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Korimbo developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Korimbo.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Korimbo.lnk"
  Delete "$INSTDIR\Korimbo.exe"
  Delete "$INSTDIR\korimbo-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\WORDLISTS.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The settings stay unless the user asks otherwise; a silent uninstall
  ; keeps them.
  IfFileExists "$APPDATA\Korimbo\Korimbo.ini" 0 done
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
    "Also delete your Korimbo settings ($APPDATA\Korimbo\Korimbo.ini)?" /SD IDNO IDNO done
  Delete "$APPDATA\Korimbo\Korimbo.ini"
done:
  ; Removed only when nothing else of the user's is in it.
  RMDir "$APPDATA\Korimbo"
SectionEnd
