; The nivlet installer for 64-bit Windows, per user and without administrator rights.
;   makensis -DVERSION=<x.y.z> -DSTAGE=<folder of the portable game> -DOUTFILE=<setup.exe> nivlet.nsi
; scripts/windows fills STAGE and runs this.
;
; The program, its tool and the licences go to %LOCALAPPDATA%\Programs\nivlet. The game reads its
; font and resources from the folder it runs in and writes its log and high-score table there, so
; those files go to the player's own writable folder %LOCALAPPDATA%\nivlet, which the Start-menu
; shortcut starts it in. The uninstaller removes what it installed and keeps the player's table
; and log.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all

!include "MUI2.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "nivlet-${VERSION}-setup.exe"
!endif

Name "nivlet ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\nivlet"
!define PLAYER_DIR "$LOCALAPPDATA\nivlet"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\nivlet"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "nivlet"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "nivlet installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "zlib licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\nivlet.exe"
!define MUI_FINISHPAGE_RUN_FUNCTION StartGame
!insertmacro MUI_PAGE_LICENSE "${STAGE}\licences\nivlet-velquon-zlib.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function StartGame
  SetOutPath "${PLAYER_DIR}"
  Exec '"$INSTDIR\nivlet.exe"'
FunctionEnd

Section "nivlet"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\nivlet.exe"
  File "${STAGE}\nivlet-scores.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licences"
  File "${STAGE}\licences\*.txt"

  ; The folder the game runs in: its font and resources, later its log and table.
  SetOutPath "${PLAYER_DIR}"
  File "${STAGE}\vq-font.ttf"
  SetOutPath "${PLAYER_DIR}\Resources\Sprites"
  File "${STAGE}\Resources\Sprites\*.sprite"
  SetOutPath "${PLAYER_DIR}\Resources\Sounds"
  File "${STAGE}\Resources\Sounds\*.wav"

  ; Shortcuts start in the player's folder ("Start in"), taken from the output path.
  SetOutPath "${PLAYER_DIR}"
  CreateDirectory "$SMPROGRAMS\nivlet"
  CreateShortcut "$SMPROGRAMS\nivlet\nivlet.lnk" "$INSTDIR\nivlet.exe" "" "$INSTDIR\nivlet.exe" 0
  CreateShortcut "$SMPROGRAMS\nivlet\Uninstall nivlet.lnk" "$INSTDIR\uninstall.exe"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "nivlet"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\nivlet.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "velquon"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\nivlet\nivlet.lnk"
  Delete "$SMPROGRAMS\nivlet\Uninstall nivlet.lnk"
  RMDir "$SMPROGRAMS\nivlet"

  Delete "$INSTDIR\nivlet.exe"
  Delete "$INSTDIR\nivlet-scores.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\licences\*.txt"
  RMDir "$INSTDIR\licences"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; Only what the installer put there: highscores.csv and velquon.log stay, and so does the
  ; folder while they are in it.
  Delete "${PLAYER_DIR}\vq-font.ttf"
  Delete "${PLAYER_DIR}\Resources\Sprites\*.sprite"
  Delete "${PLAYER_DIR}\Resources\Sounds\*.wav"
  RMDir "${PLAYER_DIR}\Resources\Sprites"
  RMDir "${PLAYER_DIR}\Resources\Sounds"
  RMDir "${PLAYER_DIR}\Resources"
  RMDir "${PLAYER_DIR}"

  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
