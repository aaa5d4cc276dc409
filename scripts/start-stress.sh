#!/usr/bin/env bash
# Starts the window program and the headless firmware over and over, each lane on one CPU beside
# busy loops, and keeps what it can learn about any start that hangs.
#
#   scripts/start-stress.sh [-b build] [-c "cores"] [-d display] [-n starts] [-t minutes]
#                           [-s settings.dat] [-l busy loops] [-m] [-o results]
#
# Each lane runs on one core (taskset) with its busy loops, its own Xvfb (display, display+1, ...)
# and its own serial flood (scripts/serial-flood.py, a pseudo terminal writing as fast as the line
# takes it); with -m also a neighbour, a t7emu that runs on that core for the whole lane with its
# COM2 on a second flood, whose serial thread keeps the core busy at its real-time priority. A
# lane's round is one start of the window program and one headless start
# (tests/host/HeadlessRunTool, a few pings), each in a folder of its own, both without a settings
# file or both on a copy of the given one (-s), in turns; the window starts also take turns with
# COM2 on the flood (T7EMU_COM2) and left alone. A window start passes when its display area
# shows a pixel that is not black within 20 s, and when SIGTERM then ends it with code 0 within
# 20 s; a headless start when it ends with code 0 within 20 s. On a start that fails either
# watch the results folder keeps, under stall-<lane>-<round>-<what>/, every thread's backtrace
# and the kernel's state through gdb, each thread's name, wchan, stat and kernel stack, the
# program's output and its folder; the lane goes on. A lane stops after its starts (-n) or its
# minutes (-t), whichever comes first. The figures (starts, stalls, conditions) go to the results
# folder's summary.txt and to standard output. Needs Xvfb, xdotool, ImageMagick's import, gdb and
# python3; build t7emu and HeadlessRunTool first, e.g. with debug information for the backtraces:
#   cmake -G Ninja -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build/release --target t7emu HeadlessRunTool
set -u

here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build/release
cores=$(taskset -pc $$ | sed 's/.*: //; s/-.*//; s/,.*//')
display=110
starts=1000000
minutes=60
settings=
loops=2
neighbour=0
results=$PWD/start-stress-results

while getopts b:c:d:n:t:s:l:mo: option; do
    case $option in
        b) build=$(cd "$OPTARG" && pwd) ;;
        c) cores=$OPTARG ;;
        d) display=$OPTARG ;;
        n) starts=$OPTARG ;;
        t) minutes=$OPTARG ;;
        s) settings=$(realpath "$OPTARG") ;;
        l) loops=$OPTARG ;;
        m) neighbour=1 ;;
        o) results=$OPTARG ;;
        *) sed -n '5,6p' "$0" >&2; exit 2 ;;
    esac
done

launcher=$build/host/t7emu
headless=$build/tests/host/HeadlessRunTool
for program in "$launcher" "$headless"; do
    [ -x "$program" ] || { echo "start-stress: $program is not built" >&2; exit 2; }
done
for tool in Xvfb xdotool import gdb python3; do
    command -v $tool >/dev/null || { echo "start-stress: $tool is missing" >&2; exit 2; }
done
mkdir -p "$results"
results=$(cd "$results" && pwd)
WatchSeconds=20

# Everything gdb and /proc can tell about a process that hangs, into folder $2; $3 names why.
Record() {
    local pid=$1 folder=$2
    mkdir -p "$folder"
    echo "$3" >"$folder/why"
    date +%FT%T >>"$folder/why"
    for task in /proc/"$pid"/task/*; do
        printf '%s %s wchan=%s stat=%s\n' "${task##*/}" "$(cat "$task/comm" 2>/dev/null)" \
            "$(cat "$task/wchan" 2>/dev/null)" "$(cut -d' ' -f3,14-17,39 "$task/stat" 2>/dev/null)"
        cat "$task/stack" 2>/dev/null | sed 's/^/    /'
    done >"$folder/threads" 2>&1
    timeout -s KILL 120 gdb -p "$pid" -batch -nx -x "$here/scripts/start-stress.gdb" >"$folder/gdb" 2>&1
}

# Whether the display area of the window of process $1 on display $2 shows a pixel that is not
# black.
ShowsFrame() {
    local window
    window=$(DISPLAY=:$2 xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$window" ] || return 1
    local brightest
    brightest=$(DISPLAY=:$2 import -window "$window" -crop 320x320+97+84 +repage -format '%[fx:maxima]' info: 2>/dev/null)
    [ -n "$brightest" ] && [ "$brightest" != 0 ]
}

# Waits up to WatchSeconds for process $1 to end; 0 when it has (status in $ended).
AwaitEnd() {
    local pid=$1 tenths=0
    while kill -0 "$pid" 2>/dev/null; do
        if [ -n "$(ps -o stat= -p "$pid" | grep Z)" ]; then break; fi
        [ $tenths -ge $((WatchSeconds * 10)) ] && return 1
        sleep 0.1
        tenths=$((tenths + 1))
    done
    wait "$pid"
    ended=$?
    return 0
}

Lane() {
    local lane=$1 core=$2 screen=$3
    local log=$results/lane-$lane.log scratch=$results/scratch-$lane
    local deadline=$(($(date +%s) + minutes * 60))
    mkdir -p "$scratch"
    taskset -pc "$core" $BASHPID >/dev/null
    local helpers=()
    for _ in $(seq "$loops"); do
        (while :; do :; done) &
        helpers+=($!)
    done
    Xvfb :"$screen" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    helpers+=($!)
    exec {flood}< <(exec python3 "$here/scripts/serial-flood.py")
    helpers+=($!)
    local pty
    read -r pty <&$flood
    trap 'kill "${helpers[@]}" 2>/dev/null; exit' TERM INT
    sleep 1
    if [ $neighbour = 1 ]; then
        local neighbourPty
        exec {neighbourFlood}< <(exec python3 "$here/scripts/serial-flood.py")
        helpers+=($!)
        read -r neighbourPty <&$neighbourFlood
        mkdir -p "$scratch/neighbour"
        cp "$launcher" "$scratch/neighbour/t7emu"
        DISPLAY=:$screen T7EMU_COM2=$neighbourPty "$scratch/neighbour/t7emu" >"$scratch/neighbour/output" 2>&1 &
        helpers+=($!)
        sleep 2
    fi
    local round=0
    while [ $round -lt "$starts" ] && [ "$(date +%s)" -lt $deadline ]; do
        round=$((round + 1))
        local file=fresh com=quiet
        if [ -n "$settings" ] && [ $((round % 2)) -eq 0 ]; then file=given; fi
        if [ $(((round / 2) % 2)) -eq 1 ]; then com=flood; fi
        local folder=$scratch/$round
        rm -rf "$folder"
        mkdir -p "$folder"
        cp "$launcher" "$folder/t7emu"
        [ $file = given ] && cp "$settings" "$folder/t7emu.dat"
        local started=$(date +%s%N)
        if [ $com = flood ]; then
            DISPLAY=:$screen T7EMU_COM2=$pty "$folder/t7emu" >"$folder/output" 2>&1 &
        else
            DISPLAY=:$screen "$folder/t7emu" >"$folder/output" 2>&1 &
        fi
        local pid=$! tenths=0 verdict=ok frame=-
        until ShowsFrame $pid "$screen"; do
            if ! kill -0 $pid 2>/dev/null; then verdict=died; break; fi
            if [ $tenths -ge $((WatchSeconds * 10)) ]; then verdict=noframe; break; fi
            sleep 0.3
            tenths=$((($(date +%s%N) - started) / 100000000))
        done
        local tasks=-
        if [ $verdict = ok ]; then
            frame=$((($(date +%s%N) - started) / 100000000))
            tasks=$(cat /proc/$pid/task/*/comm 2>/dev/null | grep -c -x -e GroupManager -e Idle)
        fi
        [ $verdict = noframe ] && Record $pid "$results/stall-$lane-$round-noframe" "no first frame in ${WatchSeconds}s ($file, $com)"
        kill -TERM $pid 2>/dev/null
        ended=-
        if AwaitEnd $pid; then
            [ $verdict = ok ] && [ "$ended" != 0 ] && verdict=exit$ended
        else
            Record $pid "$results/stall-$lane-$round-noend" "no end ${WatchSeconds}s after SIGTERM ($file, $com, $verdict)"
            [ $verdict = ok ] && verdict=noend
            kill -KILL $pid 2>/dev/null
            wait $pid 2>/dev/null
        fi
        echo "$round window $file $com $verdict frame=${frame}ds tasks=$tasks exit=$ended" >>"$log"
        if [ $verdict != ok ]; then
            cp -r "$folder" "$results/stall-$lane-$round-folder"
        fi
        rm -rf "$folder"

        mkdir -p "$folder"
        local given=()
        [ $file = given ] && given=(--settings "$settings")
        (cd "$folder" && exec "$headless" "${given[@]}" "$folder/frame.pgm" 3 >"$folder/output" 2>&1) &
        pid=$!
        verdict=ok
        if AwaitEnd $pid; then
            [ "$ended" != 0 ] && verdict=exit$ended
        else
            Record $pid "$results/stall-$lane-$round-headless" "headless start not ended in ${WatchSeconds}s ($file)"
            verdict=stall
            kill -KILL $pid 2>/dev/null
            wait $pid 2>/dev/null
        fi
        echo "$round headless $file quiet $verdict exit=$ended" >>"$log"
        [ $verdict != ok ] && cp -r "$folder" "$results/stall-$lane-$round-headless-folder"
        rm -rf "$folder"
    done
    kill "${helpers[@]}" 2>/dev/null
    rm -rf "$scratch"
}

Summary() {
    {
        echo "start-stress $(date +%FT%T): lanes on cores $cores, $loops busy loops each$([ $neighbour = 1 ] && echo ' and a neighbour t7emu on a serial flood'), results $results"
        cat "$results"/lane-*.log 2>/dev/null | awk '
            { key = $2 " " $3 " " $4; n[key]++; if ($5 != "ok") bad[key]++; total[$2]++; if ($5 != "ok") fails[$2]++ }
            END {
                for (k in n) printf "  %-26s starts %6d  failed %d\n", k, n[k], bad[k] + 0
                for (k in total) printf "%-9s starts %6d  failed %d\n", k, total[k], fails[k] + 0
            }' | sort
        grep -h -v ' ok ' "$results"/lane-*.log 2>/dev/null | sed 's/^/  failed: /'
    } | tee "$results/summary.txt"
}

lanes=()
index=0
for core in $cores; do
    Lane $index "$core" $((display + index)) &
    lanes+=($!)
    index=$((index + 1))
done
trap 'kill "${lanes[@]}" 2>/dev/null; wait; Summary; exit 1' INT TERM
wait
Summary
