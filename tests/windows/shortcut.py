"""Prints what a Windows shortcut (.lnk) starts, as Explorer reads it: its
target, working folder and icon (a file and the icon's index in it), one
"name: value" a line.
    python3 shortcut.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The strings that may follow, in order, each there if its flag is set.
STRINGS = [(0x4, 'name'), (0x8, 'relative path'), (0x10, 'working folder'),
           (0x20, 'arguments'), (0x40, 'icon')]


def c_string(data, at, wide):
    if wide:
        end = at
        while data[end:end + 2] != b'\0\0':
            end += 2
        return data[at:end].decode('utf-16-le')
    return data[at:data.index(b'\0', at)].decode('latin-1')


def read(data):
    if data[:4] != b'\x4c\0\0\0':
        sys.exit('not a shortcut')
    flags, = struct.unpack_from('<I', data, 0x14)
    icon_index, = struct.unpack_from('<i', data, 0x38)
    at = 0x4c
    found = {}
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from('<H', data, at)[0]
    if flags & HAS_LINK_INFO:
        size, header, _, _, base, _, suffix = struct.unpack_from('<7I', data, at)
        wide = header >= 0x24
        if wide:
            base, suffix = struct.unpack_from('<2I', data, at + 0x1c)
        found['target'] = c_string(data, at + base, wide) + c_string(data, at + suffix, wide)
        at += size
    unicode = bool(flags & IS_UNICODE)
    for flag, name in STRINGS:
        if flags & flag:
            count, = struct.unpack_from('<H', data, at)
            width = 2 if unicode else 1
            raw = data[at + 2:at + 2 + count * width]
            found[name] = raw.decode('utf-16-le' if unicode else 'latin-1').rstrip('\0')
            at += 2 + count * width
    if 'icon' in found:
        found['icon'] += f',{icon_index}'
    return found


for key, value in read(open(sys.argv[1], 'rb').read()).items():
    print(f'{key}: {value}')
