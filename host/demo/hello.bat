@echo off
echo Hello from a Tuckrack shelf: %*
pause
