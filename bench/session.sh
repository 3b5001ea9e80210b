#!/bin/bash
# A whole session in the real program at 200,000 contracts of one
# establishment, under a virtual display with a window manager, driven by
# keys and clicks as a user drives it: the employee list, a contract, the
# multi-delete list by name, the transfer list, the check, the writer (to the
# drive C: folder, in parts of 50,000) and the consultation of the first part
# with its contract list re-sorted by name. For each step: the time from the
# key or click until its window shows (or, inside a window, until what it
# shows stops changing), the longest the program's event loop was kept from
# running meanwhile (no window of it could repaint that long: a timer due
# every 10 ms, preloaded from bench/EventLoopProbe, notes how late it comes,
# and how much of that time the program worked), the memory the process holds
# and its peak (VmHWM), and the machine's load.
# Targets: the peak under 120 MB; no step keeps the event loop over 300 ms
# unless it shows its progress; with every window closed again, the program
# holds within 10 MB of what it held once started.
#   [CORES=0,1] bench/session.sh BUILD_DIR [DISPLAY_NUMBER]   (CORES: the processors the program runs on)
# Needs Xvfb, openbox, xdotool and ImageMagick's import. The clicks are at
# the places openbox gives the windows on a 1366x768 screen.
set -u
build=$(cd "${1:?build folder}" && pwd)
display=${2:-74}
export DISPLAY=":$display"
if [ -e "/tmp/.X11-unix/X$display" ]; then
    echo "display :$display is taken; give another number" >&2
    exit 1
fi
probe=$(ls "$build"/bench/libEventLoopProbe.so 2>/dev/null)
[ -n "$probe" ] || { echo "bench/EventLoopProbe is not built" >&2; exit 1; }
for tool in Xvfb openbox xdotool import; do
    command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
pids=
cleanup() { for p in $pids; do kill "$p" 2>/dev/null; done; rm -rf "$work"; }
trap cleanup EXIT

echo "generating the declaration..."
folder=$(cd "$work" && TMPDIR="$work" "$build/bench/WizardListBench" --keep 2>/dev/null |
         sed -n 's/^program folder kept: //p')
[ -d "$folder/Dados" ] || { echo "no program folder" >&2; exit 1; }
cp "$build/lobrix" "$folder/"
mkdir -p "$folder/Transmite" "$work/tmp"
Xvfb "$DISPLAY" -screen 0 1366x768x24 >/dev/null 2>&1 & pids="$pids $!"
sleep 1
openbox >/dev/null 2>&1 & pids="$pids $!"
sleep 1

prog=
now() { date +%s%N; }
kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$prog/status"; }
mb() { echo "$(kb "$1") / 1024" | bc -l; }
ticks="$work/ticks"
: > "$ticks"
# The longest the event loop was kept since $1 and, of that time, how much
# the program worked (the rest it waited for a processor of the shared
# machine), once the probe's timer has come after now (a wait in progress has
# ended): between two of its ticks, of those that came since $1 up to that
# one (a wait under way at $1 counts whole).
kept() {
    local from=$(( $1 / 1000000 )) to=$(( $(now) / 1000000 ))
    until awk -v t="$to" '$1 >= t { found = 1 } END { exit !found }' "$ticks"; do
        sleep 0.02
        [ $(( $(now) / 1000000 - to )) -gt 60000 ] && break
    done
    awk -v a="$from" -v b="$to" '$1 >= a && !done { if ($2 > m) { m = $2; w = $3 }; if ($1 >= b) done = 1 }
                                 END { printf "%5d ms (working %3d)", m, w }' "$ticks"
}
load() { cut -d' ' -f1 /proc/loadavg; }
# A step's line; the event loop is looked at from the step's start, $s.
# Of what it holds: its own allocations (anonymous) and the images it shares
# with the display server (shared).
note() {
    printf "%-42s %6s ms | loop kept %s | held %6.1f MB (anonymous %5.1f, shared %4.1f) | peak %6.1f MB | load %s\n" \
           "$1" "$2" "$(kept "$s")" "$(mb VmRSS)" "$(mb RssAnon)" "$(mb RssShmem)" "$(mb VmHWM)" "$(load)"
}
# The time since $1 until a window whose name matches $2 shows.
window() {
    until xdotool search --onlyvisible --name "$2" >/dev/null 2>&1; do
        sleep 0.01
        [ $(( ($(now) - $1) / 1000000 )) -gt 60000 ] && break
    done
    echo $(( ($(now) - $1) / 1000000 ))
}
crop() { import -window root -crop "$1" rgb:- 2>/dev/null | md5sum | cut -c1-32; }
# The time since $1 until the region $2 changed from $3 and then held still
# for 300 ms while the program used no processor time either (a long list may
# hold the screen still while it is read): the time of its last change.
cpu() { awk '{ print $14 + $15 }' "/proc/$prog/stat"; }
settled() {
    local changed= last= cur ms used busy=0 was
    was=$(cpu)
    while true; do
        cur=$(crop "$2")
        ms=$(( ($(now) - $1) / 1000000 ))
        used=$(cpu)
        [ $((used - was)) -ge 1 ] && busy=$ms   # it worked since the last look
        was=$used
        if [ -z "$changed" ] && [ "$cur" != "$3" ]; then changed=$ms; last=$cur; fi
        if [ -n "$changed" ]; then
            [ "$cur" != "$last" ] && { changed=$ms; last=$cur; }
            [ $ms -gt $((changed + 300)) ] && [ $ms -gt $((busy + 300)) ] && break
        fi
        [ $ms -gt 60000 ] && break
    done
    echo "$changed"
}
click() { xdotool mousemove "$1" "$2" click "${3:-1}"; }
menu() { xdotool key alt+d; sleep 0.3; xdotool key "$1"; }

cd "$folder"
s=$(now); first=$s
TMPDIR="$work/tmp" LD_PRELOAD="$probe" LOBRIX_LOOP_PROBE="$ticks" taskset -c "${CORES:-0,1}" ./lobrix >/dev/null 2>&1 & prog=$!; pids="$pids $prog"
note "start: main window" "$(window "$s" '^Lobrix2009')"
window "$s" 'Informações úteis' >/dev/null
sleep 7; click 931 548; sleep 1        # the tips' Ok, once it can be pressed
s=$(now); note "started, the tips closed" 0
started=$(kb VmRSS)
s=$(now); menu a; note "establishment list" $(( $(window "$s" 'Referentes aos Estabelecimentos') - 300 ))
sleep 0.5; s=$(now); click 951 641; note "establishment form" "$(window "$s" 'Referentes ao Estabelecimento$')"
sleep 0.5; s=$(now); click 224 151; note "employee list" "$(window "$s" 'Referentes aos Empregados')"
sleep 0.8; s=$(now); click 951 641; note "a contract" "$(window "$s" 'Referentes ao Empregado / Servidor')"
sleep 0.8; click 241 229; window "$(now)" 'Confirme' >/dev/null; sleep 0.3
s=$(now); click 749 389; note "  ...cancelled: the employee list again" "$(window "$s" 'Referentes aos Empregados')"
sleep 0.8; s=$(now); click 1047 641; note "  ...closed: the establishment list" "$(window "$s" 'Referentes aos Estabelecimentos')"
sleep 0.8; click 600 319 3; sleep 0.6
s=$(now); click 712 351; note "multi-delete wizard" "$(window "$s" 'Exclusão de Múltiplos')"
sleep 0.8; xdotool key Return; sleep 0.8; click 770 476; sleep 0.6; click 800 477; sleep 0.4
click 816 552; sleep 0.8; click 563 484; sleep 0.4     # Avançar, then the name order
g=620x230+546+268; b=$(crop $g); s=$(now); click 816 552
note "multi-delete list by name" "$(settled "$s" $g "$b")"
click 940 552; sleep 1
s=$(now); menu a; window "$s" 'Referentes aos Estabelecimentos' >/dev/null; sleep 0.8
click 600 319 3; sleep 0.6
s=$(now); click 712 329; note "transfer wizard" "$(window "$s" 'Transferir empregados')"
sleep 0.8; click 816 552; sleep 0.8; click 770 269; sleep 0.6; click 800 270; sleep 0.4
g=430x160+546+258; b=$(crop $g); s=$(now); click 816 552
note "transfer list" "$(settled "$s" $g "$b")"
click 940 552; sleep 1
s=$(now); menu v; note "check wizard" $(( $(window "$s" 'Verificar Inconsistências') - 300 ))
sleep 0.8; click 894 577; sleep 0.8; click 503 250; sleep 0.3
# Its page, spinner and bar change until the result shows.
g=580x230+497+180; b=$(crop $g); s=$(now); click 894 577
note "check, with its progress and Cancelar" "$(settled "$s" $g "$b")"
click 1019 577; sleep 1
s=$(now); menu g; note "writing wizard" $(( $(window "$s" 'Assistente para Gravação') - 300 ))
sleep 0.8; click 904 576; sleep 0.8; click 514 220; sleep 0.3; click 904 576; sleep 1
g=580x230+503+190; b=$(crop $g); s=$(now); click 904 576
note "  ...its check, with its progress" "$(settled "$s" $g "$b")"
xdotool type --delay 30 15012010; xdotool key Tab; sleep 0.5; click 1017 525; sleep 0.6; click 1017 526; sleep 0.4
s=$(now); click 904 576; note "writer, with its progress" "$(window "$s" '^Atenção$')"
click 871 363; sleep 1; click 1028 576; sleep 1
s=$(now); menu c; note "consultation" $(( $(window "$s" 'Consulta Arquivo do Ano-Base') - 300 ))
part=$(ls "$folder"/Transmite/*0001G.dec 2>/dev/null | head -1)
sleep 0.8; xdotool type --delay 2 "$part"
s=$(now); xdotool key Tab; note "  ...its first part analysed" "$(window "$s" 'Consulta Arquivo ZUVO')"
sleep 0.8; s=$(now); click 840 641; note "  ...establishment list" "$(window "$s" 'Seleção de Estabelecimento')"
sleep 0.8; s=$(now); click 881 641; note "  ...establishment page" "$(window "$s" '^Consulta Estabelecimento')"
sleep 0.8; s=$(now); click 318 641; note "  ...contract list" "$(window "$s" 'Seleção de Empregados')"
sleep 0.8; g=820x380+266+228; b=$(crop $g); s=$(now); click 454 173
note "  ...re-sorted by name" "$(settled "$s" $g "$b")"
click 1061 641; sleep 1
sleep 1; s=$(now); note "session end, every window closed" 0
printf "peak of the whole session: %.1f MB (target under 120 MB)\n" "$(mb VmHWM)"
printf "held at the end: %+.1f MB against once started (target within 10 MB)\n" \
       "$(echo "($(kb VmRSS) - $started) / 1024" | bc -l)"
echo "longest wait of the event loop in the session: $(kept "$first")"
