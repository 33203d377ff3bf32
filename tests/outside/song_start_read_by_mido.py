#!/usr/bin/python3
"""A song start file read back by an outside MIDI library (mido, Debian's python3-mido).

Makes a song start with the command-line program on its built-in virtual module, in a scratch
home, and checks what a sequencer would play: the setup dump as the first SysEx, then one program
change per channel the setup has on, each 300 ms or more after the start, after its bank
selects. (That the file sent back restores the setup is tested in process, where the virtual
module keeps its memory from one command to the next.)
    usage: song_start_read_by_mido.py TONARCH-CLI
"""
import os
import subprocess
import sys
import tempfile

import mido


def run(cli, env, *arguments):
    done = subprocess.run([cli, "--virtual", *arguments], env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"tonarch-cli {' '.join(arguments)} failed ({done.returncode}): {done.stderr}")
    return done.stdout


def main():
    cli = sys.argv[1]
    with tempfile.TemporaryDirectory() as scratch:
        runtime = os.path.join(scratch, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ,
                   TONARCH_SETTINGS=os.path.join(scratch, "settings.conf"),
                   TONARCH_DATA_DIR=os.path.join(scratch, "data"),
                   XDG_RUNTIME_DIR=runtime,
                   HOME=scratch)
        song = os.path.join(scratch, "start.mid")
        before = os.path.join(scratch, "before.syx")
        run(cli, env, "setup", "get", before)
        run(cli, env, "song-start", song)

        midi = mido.MidiFile(song)
        timed = []  # (seconds from the start, message), in playing order
        now = 0.0
        for message in midi:  # merged tracks, times in seconds after the tempo
            now += message.time
            timed.append((now, message))
        sysex = [(t, m) for t, m in timed if m.type == "sysex"]
        changes = [(t, m) for t, m in timed if m.type == "program_change"]
        assert sysex, "no SysEx in the song start"
        first_time, first = sysex[0]
        assert first_time == 0.0, f"the setup dump comes at {first_time} s"
        # mido keeps a SysEx without its F0 and F7; the module's setup dump is command 0x1C.
        assert list(first.data[:4]) == [0x18, 0x0F, 0x00, 0x55] and first.data[4] == 0x1C, \
            f"the first SysEx is no setup dump: {first.hex()[:20]}"
        setup_bytes = open(before, "rb").read()
        assert bytes([0xF0, *first.data, 0xF7])[5:] == setup_bytes[5:], \
            "the setup dump is not the module's current setup"
        assert changes, "no program change"
        for t, m in changes:
            assert t >= 0.3, f"a program change on channel {m.channel + 1} at {t:.3f} s"
        keys = [(m.channel, id(track)) for track in midi.tracks for m in track
                if m.type == "program_change"]
        assert len(keys) == len(set(keys)), "a channel changes program twice"
        for t, m in changes:
            banks = [b for bt, b in timed if b.type == "control_change" and b.control in (0, 32)
                     and b.channel == m.channel and bt <= t]
            assert banks, f"channel {m.channel + 1} has no bank select before its program change"

        print(f"song start: setup dump first, {len(changes)} program changes from "
              f"{min(t for t, _ in changes):.3f} s")


if __name__ == "__main__":
    main()
