; The Windows installer of Quorvel, made by tools/windows/build.sh from the portable folder:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.2.3 -DVERSION4=1.2.0.3 -DSOURCE=<folder>
;            -DFILES=<list.nsh> -DICON=<quorvel.ico> -DOUTFILE=<setup.exe> installer.nsi
;
; Per user, with no administrator rights: the day's log is written beside quorvel.exe, so
; the program has to live in a folder its user can write, and an office PC's attendant is
; rarely an administrator.

; A 64-bit installer for a 64-bit program; it also runs under a 64-bit-only Wine, where the
; default 32-bit one does not start at all.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"

!macro required NAME
    !ifndef ${NAME}
        !error "falta -D${NAME}=... na linha de comando do makensis"
    !endif
!macroend
!insertmacro required VERSION
!insertmacro required VERSION4
!insertmacro required SOURCE
!insertmacro required FILES
!insertmacro required OUTFILE

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"

Name "Quorvel"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quorvel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Quorvel ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!ifdef ICON
    !define MUI_ICON "${ICON}"
    !define MUI_UNICON "${ICON}"
!endif
!define MUI_ABORTWARNING

; The licence is the GPL, which asks for no acceptance: the page only shows it.
!define MUI_LICENSEPAGE_TEXT_TOP "O Quorvel é software livre. Você pode usá-lo, copiá-lo e modificá-lo nos termos da licença abaixo."
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Clique em Avançar para continuar."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\quorvel.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Abrir o Quorvel agora"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\LEIA-ME.txt"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Ver o LEIA-ME"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "PortugueseBR"

VIProductVersion "${VERSION4}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductName" "Quorvel"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "FileDescription" "Instalador do Quorvel"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "CompanyName" "Quorvel Sistemas de Atendimento"
VIAddVersionKey /LANG=${LANG_PORTUGUESEBR} "LegalCopyright" "GPL-3.0-or-later"

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

Section "Quorvel"
    SetOutPath "$INSTDIR"
    ; A new version over an older one replaces the program's files; the day's logs and the
    ; logo are not in the package and stay as they were.
    File /r "${SOURCE}/*"
    WriteUninstaller "$INSTDIR\desinstalar.exe"

    CreateShortCut "$SMPROGRAMS\Quorvel.lnk" "$INSTDIR\quorvel.exe" "" "$INSTDIR\quorvel.exe" 0
    ; A reception desk's or a totem's PC starts the room's issuing point from here.
    CreateShortCut "$SMPROGRAMS\Quorvel - Emissão de Senhas.lnk" "$INSTDIR\quorvel.exe" "--emissor" "$INSTDIR\quorvel.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quorvel"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quorvel Sistemas de Atendimento"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quorvel.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\desinstalar.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\desinstalar.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the installer put there (the list is made from the package), so the
; day's logs (QUORVEL_LOG_*.TXT) and LOGO.JPG stay, and with them the folder.
Section "Uninstall"
    !include "${FILES}"
    Delete "$INSTDIR\desinstalar.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Quorvel.lnk"
    Delete "$SMPROGRAMS\Quorvel - Emissão de Senhas.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
