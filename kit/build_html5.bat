@echo off
rem Build the HTML5 version of a Zembrix project with this kit:
rem   build_html5.bat PROJECT_FOLDER [NAME]
rem PROJECT_FOLDER holds NAME.app\ (NAME defaults to the folder's name) with the
rem program's .cpp files and its Media\ folder. The page lands in
rem PROJECT_FOLDER\distribute\HTML5\NAME.html. Steps:
rem   1. Emscripten: EMSDK names its folder (default C:\Program Files\Emscripten);
rem      its version must be the one the kit's web runtime was compiled with,
rem   2. run the kit's pyrolan: every .cpp of NAME.app with the flags of
rem      share\zbx\html5_flags.txt (the kit's web runtime and headers, the
rem      Zembrix page, Asyncify),
rem   3. say where the page is and how to serve it (serve_html5.bat).
rem Nothing else is needed: no CMake, no compiler of this machine.
rem Environment (optional): ZBX_CXXFLAGS, more compiler flags after the kit's;
rem ZBX_ANY_EMSCRIPTEN=1 builds with another Emscripten version than the kit's.
rem Exits with pyrolan's status: 0 only when the page was built and distributed;
rem 1 when Emscripten is missing or another version.
rem
rem Paths go in quotes everywhere (blanks, "&") and outside of ( ) blocks (a
rem ")" in a path would end the block).
setlocal EnableExtensions DisableDelayedExpansion

if "%~1"=="" goto usage
if "%~1"=="-h" goto help
if "%~1"=="--help" goto help
if "%~1"=="/?" goto help
if not "%~3"=="" goto usage

set "kit=%~dp0"
set "kit=%kit:~0,-1%"
if not exist "%~1\" goto no_project
for %%P in ("%~1") do set "project=%%~fP"
if "%project:~-1%"=="\" set "project=%project:~0,-1%"
set "name=%~2"
if not defined name for %%P in ("%project%") do set "name=%%~nxP"
set "app=%project%\%name%.app"
if not exist "%app%\" goto no_app

set "pyrolan=%kit%\bin\pyrolan.exe"
set "flags_file=%kit%\share\zbx\html5_flags.txt"
if not exist "%flags_file%" set "missing=%flags_file%"
if not exist "%flags_file%" goto incomplete
rem The flags file's settings as zbx_KEY (emscripten, flags, include, library, page).
for /f "usebackq eol=# tokens=1,* delims==" %%A in ("%flags_file%") do set "zbx_%%A=%%B"
set "library=%kit%\%zbx_library:/=\%"
set "page=%kit%\%zbx_page:/=\%"
set "include=%kit%\%zbx_include:/=\%"
set "missing="
for %%F in ("%pyrolan%" "%library%" "%page%" "%include%\runtime\zbx.h") do if not exist "%%~F" set "missing=%%~F"
if defined missing goto incomplete

rem --- 1. Emscripten ----------------------------------------------------------
set "sdk=%EMSDK%"
if not defined sdk set "sdk=C:\Program Files\Emscripten"
if "%sdk:~-1%"=="\" set "sdk=%sdk:~0,-1%"
if not exist "%sdk%\emsdk_env.bat" goto no_sdk
set "sdk_version="
set "version_file=%sdk%\upstream\emscripten\emscripten-version.txt"
if exist "%version_file%" set /p sdk_version=<"%version_file%"
if defined sdk_version set "sdk_version=%sdk_version:"=%"
if defined sdk_version set "sdk_version=%sdk_version: =%"
if not defined sdk_version set "sdk_version=unknown (it has no upstream\emscripten\emscripten-version.txt)"
if "%sdk_version%"=="%zbx_emscripten%" goto sdk_ok
if "%ZBX_ANY_EMSCRIPTEN%"=="1" goto sdk_other
goto wrong_sdk
:sdk_other
echo == Emscripten %sdk_version% instead of %zbx_emscripten% (ZBX_ANY_EMSCRIPTEN=1)
:sdk_ok

rem --- 2. the HTML5 build ------------------------------------------------------
rem Every .cpp below the .app folder, Media excluded. pyrolan runs em++ in the
rem .app folder, so the sources are named from there (short names: pyrolan
rem takes a command line of at most 8000 characters).
set "sources="
set "count=0"
call :length_of_app
call :sources_in "%app%"
if "%count%"=="0" goto no_sources

echo == building "%name%" with pyrolan (%count% source files)
set "PROJECT_PATH=%project%"
set "PROJECT_NAME=%name%"
set "EMSDK=%sdk%"
"%pyrolan%" %zbx_flags% %ZBX_CXXFLAGS% "-I%include%" --shell-file "%page%" -o output.html %sources% "%library%"
set "status=%errorlevel%"
if not "%status%"=="0" goto failed

rem --- 3. where it is ------------------------------------------------------------
echo == the page: "%project%\distribute\HTML5\%name%.html"
echo A page is opened from a web server, not as a file; serve it on this machine and open it:
echo   "%kit%\serve_html5.bat" "%project%" "%name%"
exit /b 0

:sources_in
rem From inside the folder: bare patterns are the form every cmd lists alike.
pushd "%~1"
for %%F in (*.cpp) do if /i "%%~xF"==".cpp" call :add_source "%%~fF"
for /d %%D in (*) do if /i not "%%~nxD"=="Media" call :sources_in "%%~fD"
popd
goto :eof

:add_source
set "file=%~1"
call set "file=%%file:~%app_length%%%"
set sources=%sources% "%file%"
set /a count+=1
goto :eof

rem The length of the .app folder's path with its backslash: what each source name loses.
:length_of_app
set "rest=%app%\"
set "app_length=0"
:length_next
if not defined rest goto :eof
set "rest=%rest:~1%"
set /a app_length+=1
goto length_next

:failed
echo build_html5: the HTML5 build failed (pyrolan's status %status%, see above) 1>&2
exit /b %status%

:no_sdk
>&2 echo build_html5: no Emscripten SDK in "%sdk%". Install the Emscripten SDK %zbx_emscripten%, the version this kit's web runtime was compiled with (https://emscripten.org/docs/getting_started/downloads.html: emsdk install %zbx_emscripten%, then emsdk activate %zbx_emscripten%), and set EMSDK to its folder, for example: set EMSDK=C:\emsdk
exit /b 1

:wrong_sdk
>&2 echo build_html5: the Emscripten SDK in "%sdk%" is version %sdk_version%, but this kit's web runtime was compiled with Emscripten %zbx_emscripten%, and another version may not link it. Install %zbx_emscripten% (emsdk install %zbx_emscripten%, then emsdk activate %zbx_emscripten%), or set ZBX_ANY_EMSCRIPTEN=1 to try this one anyway.
exit /b 1

:no_project
echo build_html5: no such project folder: "%~1" 1>&2
exit /b 1

:no_app
echo build_html5: "%app%" does not exist (the project's sources and Media go there) 1>&2
exit /b 1

:incomplete
echo build_html5: the kit is incomplete: "%missing%" is missing (unpack it again) 1>&2
exit /b 1

:no_sources
echo build_html5: no .cpp file in "%app%" 1>&2
exit /b 1

:help
call :say_usage
exit /b 0

:usage
call :say_usage
exit /b 2

:say_usage
echo Build the HTML5 version of a Zembrix project with this kit:
echo   build_html5.bat PROJECT_FOLDER [NAME]
echo PROJECT_FOLDER holds NAME.app\ (NAME defaults to the folder's name) with the
echo program's .cpp files and its Media\ folder. The page lands in
echo PROJECT_FOLDER\distribute\HTML5\NAME.html.
echo EMSDK names the Emscripten SDK folder (default C:\Program Files\Emscripten);
echo ZBX_CXXFLAGS more compiler flags; ZBX_ANY_EMSCRIPTEN=1 allows another
echo Emscripten version than the kit's.
goto :eof
