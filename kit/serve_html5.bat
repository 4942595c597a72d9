@echo off
rem Serve a project's page on this machine and open it in the browser:
rem   serve_html5.bat PROJECT_FOLDER [NAME] [--watch] [--no-browser]
rem The project's distribute\HTML5 folder is served on 127.0.0.1 at a free
rem port; the address is printed. Without a page yet, build_html5.bat makes it.
rem --watch builds again when a source or a Media file of NAME.app changes, and
rem the open page reloads itself. Needs Python 3. Ctrl+C ends it.
setlocal EnableExtensions DisableDelayedExpansion
set "kit=%~dp0"
set "python="
where py >NUL 2>NUL && set "python=py -3"
if not defined python where python >NUL 2>NUL && set "python=python"
if not defined python goto no_python
%python% "%kit%bin\serve_html5.py" --builder "%kit%build_html5.bat" %*
exit /b %errorlevel%

:no_python
echo serve_html5: Python 3 serves the page; install it from https://www.python.org/downloads/ (tick "Add python.exe to PATH") 1>&2
exit /b 1
