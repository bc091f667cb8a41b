; The Windows installer: the package's folder installed for the user who runs
; it (no administrator rights needed), or for all users when it runs
; elevated; a Start menu entry; zebedit under "Open with" for .db files,
; leaving the extension's default program alone; an uninstaller that removes
; every file, shortcut and registry key written here. /S installs and
; uninstalls silently (the uninstaller also takes what the editor remembered
; for the user who runs it); /CurrentUser installs for the user alone even when
; elevated; /D=FOLDER (last) chooses the folder.
; scripts/dist-windows.sh compiles it with makensis, defining VERSION (x.y),
; STAGE (the package's folder), FILES and REMOVALS (the package's files as
; File and Delete commands), ICON and OUTFILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestSupportedOS all

!include LogicLib.nsh
!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zeb"
!define PROGID "zeb.Database"
!define APPKEY "Software\Classes\Applications\zebedit.exe"
!define PROBE_KEY "Software\zeb installer probe"

Name "zeb ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "zeb ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "zeb"
VIAddVersionKey /LANG=1033 "FileDescription" "zeb ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "zeb developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "zeb developers"

Var AllUsers

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Whether this process may write where all users' programs are registered:
; true when it runs elevated. A probe key, removed at once, tells.
!macro CanWriteForAllUsers Result
  ClearErrors
  WriteRegStr HKLM "${PROBE_KEY}" "" ""
  ${If} ${Errors}
    StrCpy ${Result} 0
  ${Else}
    DeleteRegKey HKLM "${PROBE_KEY}"
    StrCpy ${Result} 1
  ${EndIf}
!macroend

Function .onInit
  !insertmacro CanWriteForAllUsers $AllUsers
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/CurrentUser" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${EndIf}
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  ; /D= has set the folder already.
  ${If} $INSTDIR == ""
    ${If} $AllUsers == 1
      StrCpy $INSTDIR "$PROGRAMFILES64\zeb"
    ${Else}
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\zeb"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\zebedit.lnk" "$INSTDIR\zebedit.exe" "" "$INSTDIR\zebedit.exe" 0

  ; "Open with" for .db: a program identifier of its own, listed among the
  ; extension's, never the extension's default.
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "Game database"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\zebedit.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\zebedit.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\.db\OpenWithProgids" "${PROGID}" ""
  WriteRegStr SHCTX "${APPKEY}" "FriendlyAppName" "zebedit"
  WriteRegStr SHCTX "${APPKEY}\SupportedTypes" ".db" ""
  WriteRegStr SHCTX "${APPKEY}\shell\open\command" "" '"$INSTDIR\zebedit.exe" "%1"'

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "zeb ${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "zeb developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zebedit.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; The uninstaller serves the installation it lies in: for all users when
; that is the one registered for all users.
Function un.onInit
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section Uninstall
  !include "${REMOVALS}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\zebedit.lnk"

  DeleteRegValue SHCTX "Software\Classes\.db\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.db\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\.db"
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${APPKEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; What the editor remembered for the user who uninstalls it: window
  ; places, column layouts, schemas chosen per file.
  DeleteRegKey HKCU "Software\zeb\zebedit"
  DeleteRegKey /ifempty HKCU "Software\zeb"
SectionEnd
