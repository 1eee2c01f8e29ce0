# Sourced by the run and test scripts. Qt WebEngine refuses to start as root
# while its sandbox is on, so the sandbox is switched off for root only.
if [[ $(id -u) -eq 0 ]]; then
    export QTWEBENGINE_DISABLE_SANDBOX=1
fi
