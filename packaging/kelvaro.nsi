; The setup program for Windows parents, built on Debian with makensis by
; scripts/windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.0.0 -DSOURCE=<installed folder> -DFILES=<file list>
;            -DOUTFILE=<Kelvaro-1.0.0-Setup.exe> packaging/kelvaro.nsi
; It installs for the parent alone, without administrator rights, into
; %LOCALAPPDATA%\Programs\Kelvaro: a folder the parent can write, so the
; program can keep KelvaroData beside itself there. Neither a second install
; nor the uninstaller ever touches KelvaroData.

Unicode true
; kelvaro.exe is a 64-bit program: so is its setup, which also runs where
; 32-bit programs cannot (Windows on ARM without x86 emulation, Wine without
; its 32-bit part).
Target amd64-unicode
RequestExecutionLevel user
ManifestSupportedOS all
ManifestDPIAware true
SetCompressor /SOLID lzma

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!ifndef VERSION | SOURCE | FILES | OUTFILE
  !error "VERSION, SOURCE, FILES and OUTFILE must be given with -D"
!endif

!define PRODUCT "视力检查记录表"
; The title of the program's main window.
!define WINDOW_TITLE "👁️ 视力检查记录表"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kelvaro"
BrandingText "Kelvaro ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=2052 "ProductName" "Kelvaro"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "Kelvaro"
VIAddVersionKey /LANG=2052 "LegalCopyright" "© 2026 Kelvaro"

!define MUI_ICON "kelvaro.ico"
!define MUI_UNICON "kelvaro.ico"
!define MUI_ABORTWARNING

;  The page after this one installs at once, so its button reads 安装(I):
;  the text names the button the parent sees.
!define MUI_WELCOMEPAGE_TEXT "本向导将把 ${PRODUCT}（Kelvaro ${VERSION}）安装到您的电脑上，只为当前用户安装，不需要管理员权限。$\r$\n$\r$\n如果以前安装过，已经记录的数据会原样保留。$\r$\n$\r$\n请点击“安装(I)”开始安装。"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
;  The data path takes two or three lines: the larger text area keeps it
;  clear of the run check box at every dpi.
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_TEXT "${PRODUCT} 已经安装好了，开始菜单和桌面上都有它的快捷方式。$\r$\n$\r$\n您的数据保存在：$\r$\n$INSTDIR\KelvaroData"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kelvaro.exe"
!define MUI_FINISHPAGE_RUN_TEXT "现在启动 ${PRODUCT}"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "将从电脑中删除 ${PRODUCT} 程序。您的数据会保留，不会被删除：$\r$\n$INSTDIR\KelvaroData"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "${PRODUCT} 已删除"
!define MUI_FINISHPAGE_TEXT "程序已经从电脑中删除。$\r$\n$\r$\n您的数据没有删除，仍保存在：$\r$\n$INSTDIR\KelvaroData$\r$\n$\r$\n以后重新安装，数据会照常显示；不再需要时，可以自己删除这个文件夹。"
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "SimpChinese"

; Windows cannot replace or remove a running program, and a window left open
; on the old files would go on writing the data: the parent closes it first.
!macro WAIT_UNTIL_CLOSED
  ${Do}
    FindWindow $0 "" "${WINDOW_TITLE}"
    ${If} $0 = 0
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} 正在运行。请先关闭它的窗口，然后点“重试”。" /SD IDCANCEL IDRETRY +2
    Abort "${PRODUCT} 正在运行，没有做任何更改。"
  ${Loop}
!macroend

Section "${PRODUCT}"
  !insertmacro WAIT_UNTIL_CLOSED
  SetOutPath "$INSTDIR"
  ; The files of an earlier version go first, so that none of them lingers
  ; beside the new ones; the list names program files only.
  !include "${FILES}"
  !insertmacro REMOVE_PROGRAM_FILES
  File /r /x KelvaroData "${SOURCE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The working folder of the shortcuts is the program's own.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kelvaro.exe" "" "$INSTDIR\kelvaro.exe" 0
  CreateShortcut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\kelvaro.exe" "" "$INSTDIR\kelvaro.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kelvaro"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvaro.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  !insertmacro WAIT_UNTIL_CLOSED
  !insertmacro REMOVE_PROGRAM_FILES
  Delete "$INSTDIR\uninstall.exe"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Without /r: the folder goes only when it is empty, never with KelvaroData.
  RMDir "$INSTDIR"
  ${If} ${FileExists} "$INSTDIR\KelvaroData\*.*"
    DetailPrint "您的数据仍保存在 $INSTDIR\KelvaroData"
  ${EndIf}
SectionEnd
