#!/usr/bin/env bash
# One working session with the built program, driven as a person drives it:
# key presses (and one click into the information field) sent by xdotool to
# Etikora on a private X server.
#
#   1. start the program and wait for its main window;
#   2. Ctrl+N makes a new product, "Produkt1";
#   3. text with Polish letters goes into the first group's information field;
#   4. questions are answered TAK and NIE through their shortcuts, moving on
#      with Dalej and the arrow keys; a NIE brings up a remark and keeps its
#      question selected, so the next move decides where the next answer lands;
#   5. Ctrl+Shift+S saves the product through the Save As dialog;
#   6. one answer is withdrawn and given again, then Plik > Zamknij brings up
#      the save question, answered Tak;
#   7. the program is started again and Ctrl+O opens the file; the title
#      must name it;
#   8. an answer read from the file is withdrawn, and Nie to the save
#      question leaves the file as it was;
#   9. the program is started with the file's name as its argument, as a
#      file manager starts it; the title must name the file with its full
#      path, and closing it leaves the file as it was;
#  10. the file is opened again, an answer is changed, and once the
#      recovery copy is on the disk the program is killed (SIGKILL);
#  11. the next start offers the copy; Odzyskaj (Enter) brings the changed
#      answers back unsaved under the file's name, and Ctrl+S writes them.
# After each save the file must hold exactly the answers and the text given.
#
# Usage: e2e_session.sh PROGRAM WORKDIR
# PROGRAM is the built etikora, next to its application folder's data.
# WORKDIR is emptied; it holds the private home, the product file and the
# program's output, and after a failure a screenshot of the screen.
set -euo pipefail
set -o errtrace

if (($# != 2)); then
    echo "usage: $0 PROGRAM WORKDIR" >&2
    exit 2
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
# Without symbolic links, so that the path typed is the path the title shows.
work=$(cd "$2" && pwd -P)
# The folder is emptied only when it is empty already or this test made it.
if [[ -n $(ls -A "$work") && ! -e $work/.e2e_session ]]; then
    echo "$0: $work is not empty and was not made by this test" >&2
    exit 2
fi
find "$work" -mindepth 1 -delete
touch "$work/.e2e_session"

# The whole session ends well inside the CTest timeout, so that a hang is
# reported here, with a screenshot, rather than killed from outside.
deadline=$((SECONDS + 240))

product="$work/Sok jabłkowy.etk"
template="$(dirname "$program")/NewProduct.xml"
# Typed into the first group's information field; Return makes two lines,
# kept in the file as CR LF.
info_line1='Żółć ęą'
info_line2='EAN 5901234123457'
info_saved=$'Żółć ęą\r\nEAN 5901234123457'

xvfb_pid=""
display=""
app_pid=""
app_groups=()
run=0
main_win=""
dialog_win=""

# ---------------------------------------------------------------- reporting

fail() {
    echo "e2e_session: FAILED: $*" >&2
    exit 1
}

report_failure() {
    echo "e2e_session: work folder: $work" >&2
    if [[ -n $display ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        if ! command -v import >/dev/null; then
            echo "e2e_session: no screenshot: ImageMagick's import is not installed" >&2
        elif import -display "$display" -window root "$work/failure.png" 2>/dev/null; then
            echo "e2e_session: screenshot: $work/failure.png" >&2
        fi
        echo "e2e_session: windows on the screen:" >&2
        local w
        for w in $(visible_windows); do
            echo "  $w \"$(xdotool getwindowname "$w" 2>/dev/null)\"" >&2
        done
    fi
    local log
    for log in "$work"/etikora-*.stderr; do
        [[ -e $log ]] || continue
        echo "e2e_session: ---- $(basename "$log") (last 60 lines) ----" >&2
        tail -n 60 "$log" >&2
    done
}

stop_program() {
    [[ -n $app_pid ]] || return 0
    if kill -0 "$app_pid" 2>/dev/null; then
        kill -TERM "$app_pid" 2>/dev/null || true
        local end=$((SECONDS + 5))
        while kill -0 "$app_pid" 2>/dev/null && ((SECONDS < end)); do
            sleep 0.1
        done
        kill -KILL "$app_pid" 2>/dev/null || true
    fi
    wait "$app_pid" 2>/dev/null || true
    app_pid=""
}

# Each run of the program leads a process group of its own, shared with the
# engine's helper processes; those still running are ended with it.
group_running() { # group
    local stat rest pgrp
    for stat in /proc/[0-9]*/stat; do
        { read -r rest <"$stat"; } 2>/dev/null || continue
        rest=${rest##*) }
        # After the name: state, parent, process group.
        read -r _ _ pgrp _ <<<"$rest"
        [[ $pgrp == "$1" ]] && return 0
    done
    return 1
}

end_helpers() { # group
    if group_running "$1"; then
        kill -KILL -- "-$1" 2>/dev/null || true
    fi
}

cleanup() {
    stop_program
    local group
    for group in "${app_groups[@]}"; do
        end_helpers "$group"
    done
    if [[ -n $xvfb_pid ]]; then
        kill -TERM "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
}

on_exit() {
    local status=$?
    trap - ERR
    ((status == 0)) || report_failure
    cleanup
    exit "$status"
}
trap on_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'echo "e2e_session: FAILED: command failed (line $LINENO): $BASH_COMMAND" >&2' ERR

for tool in Xvfb xdotool xprop setxkbmap xmllint pdftotext; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $program ]] || fail "no program at $program"
[[ -f $template ]] || fail "no questionnaire template at $template"

# ---------------------------------------------------------------- waiting

# Polls COMMAND every 0.1 s until it succeeds. Fails after LIMIT seconds (or
# at the session's deadline), when the program ends, or when it shows a
# message box captioned "Etikora" (its error and message boxes), which no
# step of this session expects.
wait_until() { # limit description command...
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    ((end <= deadline)) || end=$deadline
    until "$@"; do
        if [[ -n $app_pid ]] && ! kill -0 "$app_pid" 2>/dev/null; then
            fail "the program ended while waiting for $what"
        fi
        if message_box_shown; then
            fail "the program shows a message box while waiting for $what (see the screenshot)"
        fi
        ((SECONDS < end)) || fail "no $what after $limit s"
        sleep 0.1
    done
}

# The same, for the steps where a message box of the program is on the screen
# by design: it fails only after LIMIT seconds or when the program ends.
wait_beside_box() { # limit description command...
    local limit=$1 what=$2
    shift 2
    local end=$((SECONDS + limit))
    until "$@"; do
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended while waiting for $what"
        ((SECONDS < end)) || fail "no $what after $limit s"
        sleep 0.1
    done
}

is_transient() {
    xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id'
}

message_box_shown() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Etikora$' 2>/dev/null || true); do
        is_transient "$w" && return 0
    done
    return 1
}

visible_windows() {
    xdotool search --onlyvisible --class '^etikora$' 2>/dev/null || true
}

has_focus() {
    [[ $(xdotool getwindowfocus 2>/dev/null || true) == "$1" ]]
}

# The main window is a normal top-level window, no dialog, captioned
# "Etikora..." ("* Etikora..." over a restored, unsaved product; the splash
# window has no caption). It is ready once the splash window has gone and
# nothing else of the program is on the screen.
main_window_alone() {
    local windows name
    windows=$(visible_windows)
    [[ -n $windows && $(wc -l <<<"$windows") -eq 1 ]] || return 1
    ! is_transient "$windows" || return 1
    name=$(xdotool getwindowname "$windows" 2>/dev/null || true)
    [[ $name == Etikora* || $name == "* Etikora"* ]] || return 1
    main_win=$windows
}

# There is no window manager on the private server: when a window it would
# have activated appears, or a dialog above it closes, the test gives the
# window the keyboard focus itself, as the window manager would.
focus_main() {
    timeout 10 xdotool windowfocus --sync "$main_win" 2>/dev/null || true
    wait_until 10 "keyboard focus on the main window" has_focus "$main_win"
}

title() {
    xdotool getwindowname "$main_win" 2>/dev/null || true
}

title_is() {
    [[ $(title) == "$1" ]]
}

wait_title() {
    wait_until 20 "main window title \"$1\" (the window list below shows the title)" title_is "$1"
}

# A dialog of the program, by its caption: shown and holding the focus.
dialog_has_focus() {
    dialog_win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [[ -n $dialog_win ]] && has_focus "$dialog_win"
}

wait_dialog() {
    wait_until 20 "dialog \"$1\" with the keyboard focus" dialog_has_focus "$1"
}

dialog_closed() {
    ! visible_windows | grep -qx "$dialog_win"
}

wait_dialog_closed() {
    wait_until 20 "closing of dialog \"$1\"" dialog_closed
}

menu_open() {
    [[ $(visible_windows | wc -l) -gt 1 ]]
}

program_ended() {
    ! kill -0 "$app_pid" 2>/dev/null
}

# ---------------------------------------------------------------- the program

launch_program() { # argument...
    run=$((run + 1))
    # Its own process group (set -m gives a background job one), so that
    # the engine's helper processes can be cleaned up with it.
    set -m
    (cd "$work" && exec "$program" "$@") </dev/null >"$work/etikora-$run.stdout" \
        2>"$work/etikora-$run.stderr" &
    app_pid=$!
    set +m
    app_groups+=("$app_pid")
}

# With arguments, they are given to the program (a product file to open),
# and the last one is the title the main window must show; without, the
# title is "Etikora".
start_program() { # [argument... expected-title]
    local arguments=("$@") expected=Etikora
    if ((${#arguments[@]} > 0)); then
        expected=${arguments[-1]}
        unset 'arguments[-1]'
    fi
    launch_program "${arguments[@]}"
    wait_until 90 "main window of run $run" main_window_alone
    focus_main
    if [[ $expected == Etikora ]]; then
        title_is "Etikora" || fail "the title at start is \"$(title)\", expected \"Etikora\""
    else
        wait_title "$expected"
    fi
}

# Plik > Zamknij, through the menu's keys (Alt+P opens it, M is Za&mknij).
close_through_menu() {
    xdotool key alt+p
    wait_until 10 "Plik menu" menu_open
    xdotool key m
}

wait_program_end() {
    wait_until 30 "end of the program after closing its window" program_ended
    local status=0
    wait "$app_pid" || status=$?
    # The helper processes follow the program out; give them a moment.
    local group=$app_pid end=$((SECONDS + 10))
    app_pid=""
    while group_running "$group" && ((SECONDS < end)); do
        sleep 0.1
    done
    end_helpers "$group"
    ((status == 0)) || fail "the program ended with status $status after closing its window"
}

# Types a full path into the file name box of Qt's file dialog (the name it
# offers is selected first) and accepts it with Enter.
enter_file_name() {
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    xdotool key Return
}

# Clicks into the middle of the information field, which fills the lower
# half of the page area, above the answer bar.
click_information_field() {
    local WIDTH HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$main_win" | grep -E '^(WIDTH|HEIGHT)=')"
    xdotool mousemove --sync --window "$main_win" $((WIDTH * 63 / 100)) $((HEIGHT * 72 / 100))
    xdotool click 1
}

# ---------------------------------------------------------------- the file

# "g.q=ANSWER" for every answered question, in outline order.
answered_questions() { # file
    local groups questions g q answer listing=()
    groups=$(xmllint --xpath 'count(/Produkt/Group)' "$1")
    for ((g = 1; g <= groups; g++)); do
        questions=$(xmllint --xpath "count(/Produkt/Group[$g]/Question)" "$1")
        for ((q = 1; q <= questions; q++)); do
            answer=$(xmllint --xpath "string(/Produkt/Group[$g]/Question[$q]/@Answer)" "$1")
            [[ -z $answer ]] || listing+=("$g.$q=$answer")
        done
    done
    echo "${listing[*]}"
}

# The file holds the whole questionnaire, the answers given and no others,
# and the typed text in the first group's field and nowhere else.
check_product_file() { # file expected-answers when
    local file=$1 expected=$2 when=$3
    [[ -f $file ]] || fail "$when: no file $file"
    xmllint --noout "$file" || fail "$when: $file is not well-formed XML"
    local questions template_questions
    questions=$(xmllint --xpath 'count(/Produkt/Group/Question)' "$file")
    template_questions=$(xmllint --xpath 'count(/Produkt/Group/Question)' "$template")
    [[ $questions == "$template_questions" ]] ||
        fail "$when: the file has $questions questions, the template $template_questions"
    local answers
    answers=$(answered_questions "$file")
    [[ $answers == "$expected" ]] ||
        fail "$when: answers in the file are \"$answers\", expected \"$expected\""
    local info filled
    info=$(xmllint --xpath 'string(/Produkt/Group[1]/@InfoValue)' "$file")
    [[ $info == "$info_saved" ]] ||
        fail "$when: group 1 information is $(printf %q "$info"), expected $(printf %q "$info_saved")"
    filled=$(xmllint --xpath 'count(/Produkt/Group[@InfoValue != ""])' "$file")
    [[ $filled == 1 ]] || fail "$when: $filled groups have information text, expected only group 1"
}

# ---------------------------------------------------------------- the display

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_DATA_HOME="$HOME/.local/share" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS SESSION_MANAGER QT_IM_MODULE XMODIFIERS
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_STYLE_OVERRIDE
# Qt WebEngine refuses to run as root with its sandbox on.
source "$root/scripts/engine-env.sh"

# -displayfd picks a free display and writes its number once it accepts
# clients; -noreset keeps the keyboard layout set below when the last client
# goes between the two runs.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_ready() {
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended: $(tail -n 5 "$work/xvfb.log")"
    grep -qx '[0-9][0-9]*' "$work/display" 2>/dev/null
}
wait_until 30 "display from Xvfb" display_ready
display=":$(head -n 1 "$work/display")"
export DISPLAY=$display

# The Polish layout has every Polish letter on its AltGr level, so xdotool
# types them with existing keys. Otherwise it remaps a spare key for each
# letter and maps it back, racing with the program reading the keyboard map:
# letters then get lost.
setxkbmap -layout pl
setxkbmap -query | grep -Eq '^layout: +pl$' || fail "the Polish keyboard layout was not set"

# ---------------------------------------------------------------- run 1

start_program

# A new product: the outline shows, the first group selected with its
# information field.
xdotool key ctrl+n
wait_title "Etikora  -  [Produkt1]"

click_information_field
xdotool type --delay 20 "$info_line1"
xdotool key Return
xdotool type --delay 20 "$info_line2"

# Dalej: group 1 > 1.1. TAK answers 1.1 and moves to 1.2 (no remark for TAK).
xdotool key ctrl+shift+d
xdotool key ctrl+shift+t
wait_title "* Etikora  -  [Produkt1]"
# NIE answers 1.2; its remark is shown and 1.2 stays selected. Down in the
# outline goes to 1.3, which TAK answers, moving on to 1.4.
xdotool key ctrl+shift+n
xdotool key Down
xdotool key ctrl+shift+t
# 1.4 is answered NIE (remark, 1.4 stays selected); Dalej > 1.5, answered TAK.
xdotool key ctrl+shift+n
xdotool key ctrl+shift+d
xdotool key ctrl+shift+t

answers_saved="1.1=YES 1.2=NO 1.3=YES 1.4=NO 1.5=YES"

xdotool key ctrl+shift+s
wait_dialog "Zachowaj jako"
enter_file_name "$product"
wait_dialog_closed "Zachowaj jako"
wait_title "Etikora  -  [$product]"
check_product_file "$product" "$answers_saved" "after Save As"

# Saving reloads the product with the first group selected. Dalej > 1.1;
# its TAK is withdrawn and NIE given instead.
focus_main
xdotool key ctrl+shift+d
xdotool key ctrl+shift+w
xdotool key ctrl+shift+n
wait_title "* Etikora  -  [$product]"

close_through_menu
wait_dialog "Zmiany"
# Polish button captions: &Tak, &Nie, Anuluj; a message box takes the
# underlined letter without Alt.
xdotool key t
wait_program_end

answers_final="1.1=NO 1.2=NO 1.3=YES 1.4=NO 1.5=YES"
check_product_file "$product" "$answers_final" "after Tak to the save question"
cp "$product" "$work/closed.etk"

# ---------------------------------------------------------------- run 2

start_program
xdotool key ctrl+o
wait_dialog "Otwórz"
enter_file_name "$product"
wait_dialog_closed "Otwórz"
focus_main
wait_title "Etikora  -  [$product]"

# The verification report through the menu: Plik > Eksportuj raport do PDF
# (Alt+P, E), a name without ".pdf", which the dialog adds.
xdotool key alt+p
wait_until 10 "Plik menu" menu_open
xdotool key e
wait_dialog "Zachowaj jako"
enter_file_name "$work/raport"
wait_dialog_closed "Zachowaj jako"
wait_until 60 "the report written" test -s "$work/raport.pdf"
report_text=$(pdftotext "$work/raport.pdf" - 2>/dev/null || true)
for expected in "Raport weryfikacji etykiety" "Sok jabłkowy.etk" "$info_line1" \
    "Niezgodności: 3"; do
    grep -qF "$expected" <<<"$report_text" || fail "the report lacks \"$expected\""
done
focus_main

# The answers came back with the file: 1.1 has one to withdraw, and the
# withdrawal marks the product changed.
xdotool key ctrl+shift+d
xdotool key ctrl+shift+w
wait_title "* Etikora  -  [$product]"

# Nie to the save question drops the withdrawal: the file stays as it was.
close_through_menu
wait_dialog "Zmiany"
xdotool key n
wait_program_end
cmp -s "$product" "$work/closed.etk" || fail "Nie to the save question changed the file"
check_product_file "$product" "$answers_final" "after Nie to the save question"

# ---------------------------------------------------------------- run 3

# The file's name relative to the program's working folder (the work
# folder), as a file manager or a shell passes it; the title shows it whole.
start_program "$(basename "$product")" "Etikora  -  [$product]"
# Unchanged, so closing asks nothing.
close_through_menu
wait_program_end
cmp -s "$product" "$work/closed.etk" || fail "opening the file from the command line changed it"

# ---------------------------------------------------------------- runs 4 and 5

recovery_folder="$XDG_DATA_HOME/Etikora/Etikora/odzyskiwanie"
copy_holds_answer() {
    local copy
    for copy in "$recovery_folder"/*.etkr; do
        [[ -f $copy ]] && tail -n +2 "$copy" >"$work/copy.etk" &&
            [[ $(answered_questions "$work/copy.etk") == "$answers_recovered" ]] && return 0
    done
    return 1
}

start_program "$product" "Etikora  -  [$product]"
# Dalej > 1.1, whose NIE is withdrawn and TAK given instead.
xdotool key ctrl+shift+d
xdotool key ctrl+shift+w
xdotool key ctrl+shift+t
wait_title "* Etikora  -  [$product]"
answers_recovered="1.1=YES 1.2=NO 1.3=YES 1.4=NO 1.5=YES"
wait_until 30 "a recovery copy with the new answer" copy_holds_answer
# The crash: nothing of the program is left to clean up after itself.
kill -KILL "$app_pid"
wait "$app_pid" 2>/dev/null || true
end_helpers "$app_pid"
app_pid=""
cmp -s "$product" "$work/closed.etk" || fail "the killed program changed the file"

launch_program
recovery_offer() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Etikora$' 2>/dev/null || true); do
        is_transient "$w" && dialog_win=$w && return 0
    done
    return 1
}
wait_beside_box 90 "recovery offer" recovery_offer
timeout 10 xdotool windowfocus --sync "$dialog_win" 2>/dev/null || true
# Odzyskaj is the offer's first button and its default.
xdotool key Return
# The offer leaves the screen only once the program has taken the answer,
# which a slow run (a sanitizer build on a busy machine) may not have done
# by the next look; only a message box after that would be unexpected.
wait_beside_box 30 "closing of the recovery offer after Odzyskaj" dialog_closed
wait_until 90 "main window of run $run" main_window_alone
focus_main
wait_title "* Etikora  -  [$product]"
xdotool key ctrl+s
wait_title "Etikora  -  [$product]"
check_product_file "$product" "$answers_recovered" "after restoring the recovery copy"
close_through_menu
wait_program_end
[[ -z $(ls -A "$recovery_folder") ]] || fail "recovery copies left behind: $(ls "$recovery_folder")"

echo "e2e_session: passed in $SECONDS s"
