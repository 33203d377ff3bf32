#!/usr/bin/env python3
"""Writes SequencerBank.mid, a bank as a sequencer records it, with an outside MIDI library
(mido), so that the program's reader is tested against a file it did not write itself.

Usage: make_sequencer_bank.py PRESET.syx SETUP.syx SequencerBank.mid
PRESET.syx and SETUP.syx come from `tonarch-cli --virtual preset get 0:5` and `setup get`.
The setup is renamed "Sequenced Setup". The file: a tempo track, then a track with a program
change, the preset's messages a little apart, a note and a controller among them, and the
setup last. Run once; the tests read the committed file and need no mido.
"""
import sys

import mido


def messages(path):
    data = open(path, 'rb').read()
    found, start = [], None
    for i, byte in enumerate(data):
        if byte == 0xF0:
            start = i
        elif byte == 0xF7 and start is not None:
            found.append(data[start:i + 1])
            start = None
    return found


def main(preset_path, setup_path, out_path):
    preset = messages(preset_path)
    setup = bytearray(messages(setup_path)[0])
    setup[20:36] = b'Sequenced Setup '
    song = mido.MidiFile(type=1, ticks_per_beat=480)
    tempo = mido.MidiTrack()
    tempo.append(mido.MetaMessage('track_name', name='Bank', time=0))
    tempo.append(mido.MetaMessage('set_tempo', tempo=500000, time=0))
    tempo.append(mido.MetaMessage('time_signature', numerator=4, denominator=4, time=0))
    song.tracks.append(tempo)
    track = mido.MidiTrack()
    track.append(mido.Message('program_change', channel=0, program=5, time=0))
    for i, message in enumerate(preset):
        track.append(mido.Message('sysex', data=list(message[1:-1]), time=0 if i == 0 else 24))
        if i == 1:
            track.append(mido.Message('note_on', channel=0, note=60, velocity=90, time=5))
            track.append(mido.Message('control_change', channel=0, control=7, value=100, time=5))
            track.append(mido.Message('note_off', channel=0, note=60, velocity=0, time=5))
    track.append(mido.Message('sysex', data=list(setup[1:-1]), time=240))
    song.tracks.append(track)
    song.save(out_path)


if __name__ == '__main__':
    main(*sys.argv[1:4])
