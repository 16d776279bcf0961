@echo off
rem QIRA Music System: the picture, then a reply to the key that ended it.
rem PICSHOW fades the picture in, waits ten seconds or until a key is
rem pressed, fades it out and ends with the key's character code: 13 for
rem Enter, 27 for Esc, 0 when the time ran out or the key has no character
rem (F1, the cursor keys). /KEY leaves the key in the keyboard buffer.
rem IF ERRORLEVEL n is true for a code of n or more: test from the top.
PICSHOW /FAD /W10 /KEY
if errorlevel 28 goto other
if errorlevel 27 goto escape
if errorlevel 14 goto other
if errorlevel 13 goto enter
if errorlevel 1 goto other
echo No key: the ten seconds ran out, or the key had no character code.
goto end
:enter
echo Enter was pressed: type INSTALL to install the QIRA Music System.
goto end
:escape
echo Esc was pressed: the show is over.
goto end
:other
echo Another key was pressed.
:end
