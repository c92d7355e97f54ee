; The Korvelin installer: a per-user installation (no administrator rights)
; into %LOCALAPPDATA%\Programs\Korvelin, with Turkish pages, an uninstaller
; unins000.exe beside the program (which the submenu's "Programı kaldır"
; entry starts) and an entry under the user's Uninstall key.
;
; makensis -DBUILD_DIR=<Windows build folder> -DOUTFILE=<setup.exe> -DVERSION=<x.y.z> korvelin.nsi
; /S installs or uninstalls silently.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "Korvelin"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvelin"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Korvelin"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
BrandingText "${PRODUCT} ${VERSION}"

!define MUI_ICON "${BUILD_DIR}\app_icon.ico"
!define MUI_UNICON "${BUILD_DIR}\app_icon.ico"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Turkish"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_TURKISH} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_TURKISH} "FileDescription" "${PRODUCT} Kurulumu"
VIAddVersionKey /LANG=${LANG_TURKISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_TURKISH} "ProductVersion" "${VERSION}"

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

; ONNX Runtime (the model's engine) needs the Visual C++ 2015-2022 runtime,
; which this installer may not carry. Without it only masking fails, so the
; installation goes on and the user is told where to get it.
Function CheckVisualCppRuntime
  ${DisableX64FSRedirection}
  ${If} ${FileExists} "$WINDIR\System32\vcruntime140.dll"
  ${AndIf} ${FileExists} "$WINDIR\System32\vcruntime140_1.dll"
  ${AndIf} ${FileExists} "$WINDIR\System32\msvcp140.dll"
  ${AndIf} ${FileExists} "$WINDIR\System32\msvcp140_1.dll"
    ${EnableX64FSRedirection}
    DetailPrint "Visual C++ 2015-2022 çalışma zamanı bulundu."
    Return
  ${EndIf}
  ${EnableX64FSRedirection}
  DetailPrint "Visual C++ 2015-2022 çalışma zamanı (x64) bulunamadı."
  MessageBox MB_OK|MB_ICONEXCLAMATION "Korvelin'in maskeleme işlemi (AI için hazırla) Microsoft Visual C++ 2015-2022 çalışma zamanına (x64) ihtiyaç duyar; bu bilgisayarda bulunamadı.$\r$\n$\r$\nLütfen Microsoft'un $\"Visual C++ Redistributable$\" paketini indirip kurun:$\r$\nhttps://aka.ms/vs/17/release/vc_redist.x64.exe$\r$\n$\r$\nKimlikleri geri yükleme ve gizlilik raporu onsuz da çalışır." /SD IDOK
FunctionEnd

Section "Korvelin" SecMain
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${BUILD_DIR}\korvelin.exe"
  File "${BUILD_DIR}\app_icon.ico"
  File "${BUILD_DIR}\onnxruntime.dll"
  SetOutPath "$INSTDIR\benim_modelim"
  File /r "${BUILD_DIR}\benim_modelim\*"
  SetOutPath "$INSTDIR"

  ; Before the submenu is written: its "Programı kaldır" entry is added only
  ; when the uninstaller lies beside the program.
  WriteUninstaller "$INSTDIR\unins000.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvelin.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\unins000.exe$\""
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\unins000.exe$\" /S"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  Call CheckVisualCppRuntime

  DetailPrint "Sağ tık menüsü ekleniyor..."
  ExecWait '"$INSTDIR\korvelin.exe" install' $0
  ${If} $0 != 0
    DetailPrint "korvelin.exe install: çıkış kodu $0"
    MessageBox MB_OK|MB_ICONEXCLAMATION "Sağ tık menüsü eklenemedi. Korvelin'i başlatıp $\"Sağ Tık Menüsüne Ekle (Kur)$\" seçeneğini kullanın." /SD IDOK
  ${EndIf}
SectionEnd

Section "Uninstall"
  DetailPrint "Sağ tık menüsü kaldırılıyor..."
  ExecWait '"$INSTDIR\korvelin.exe" uninstall' $0
  Delete "$INSTDIR\korvelin.exe"
  Delete "$INSTDIR\app_icon.ico"
  Delete "$INSTDIR\onnxruntime.dll"
  RMDir /r "$INSTDIR\benim_modelim"
  Delete "$INSTDIR\unins000.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
