"""Writes the seed corpus of SoundDecoderOGGVorbisFuzz: short Ogg Vorbis files (stereo, mono,
two rates) encoded through Debian's libvorbisenc, and a few broken variants of one of them."""

import ctypes
import ctypes.util
import math
import os
import sys


def library(name, fallback):
    path = ctypes.util.find_library(name) or fallback
    return ctypes.CDLL(path)


ogg = library("ogg", "libogg.so.0")
vorbis = library("vorbis", "libvorbis.so.0")
vorbisenc = library("vorbisenc", "libvorbisenc.so.2")


class Page(ctypes.Structure):
    _fields_ = [("header", ctypes.POINTER(ctypes.c_ubyte)), ("header_len", ctypes.c_long),
                ("body", ctypes.POINTER(ctypes.c_ubyte)), ("body_len", ctypes.c_long)]


class Packet(ctypes.Structure):
    _fields_ = [("packet", ctypes.c_void_p), ("bytes", ctypes.c_long), ("b_o_s", ctypes.c_long),
                ("e_o_s", ctypes.c_long), ("granulepos", ctypes.c_int64), ("packetno", ctypes.c_int64)]


vorbis.vorbis_analysis_buffer.restype = ctypes.POINTER(ctypes.POINTER(ctypes.c_float))


def encode(channels, rate, frames, hz=441.0):
    # The library's own structures, given generous room: only the library looks inside them.
    info = ctypes.create_string_buffer(256)
    comment = ctypes.create_string_buffer(256)
    dsp = ctypes.create_string_buffer(4096)
    block = ctypes.create_string_buffer(4096)
    stream = ctypes.create_string_buffer(4096)

    vorbis.vorbis_info_init(info)
    if vorbisenc.vorbis_encode_init_vbr(info, ctypes.c_long(channels), ctypes.c_long(rate), ctypes.c_float(0.1)) != 0:
        raise RuntimeError("vorbis_encode_init_vbr")
    vorbis.vorbis_comment_init(comment)
    vorbis.vorbis_analysis_init(dsp, info)
    vorbis.vorbis_block_init(dsp, block)
    ogg.ogg_stream_init(stream, 7)

    out = bytearray()
    page = Page()

    def write_page():
        out.extend(ctypes.string_at(page.header, page.header_len))
        out.extend(ctypes.string_at(page.body, page.body_len))

    headers = [Packet(), Packet(), Packet()]
    vorbis.vorbis_analysis_headerout(dsp, comment, ctypes.byref(headers[0]), ctypes.byref(headers[1]), ctypes.byref(headers[2]))
    for header in headers:
        ogg.ogg_stream_packetin(stream, ctypes.byref(header))
    while ogg.ogg_stream_flush(stream, ctypes.byref(page)) != 0:
        write_page()

    packet = Packet()
    step = 1024
    begin = 0
    while True:
        count = min(step, frames - begin) if begin < frames else 0
        if count:
            buffers = vorbis.vorbis_analysis_buffer(dsp, count)
            for frame in range(count):
                value = 0.25 * math.sin(2.0 * math.pi * hz * (begin + frame) / rate)
                for channel in range(channels):
                    buffers[channel][frame] = value
        vorbis.vorbis_analysis_wrote(dsp, count)
        while vorbis.vorbis_analysis_blockout(dsp, block) == 1:
            vorbis.vorbis_analysis(block, None)
            vorbis.vorbis_bitrate_addblock(block)
            while vorbis.vorbis_bitrate_flushpacket(dsp, ctypes.byref(packet)) != 0:
                ogg.ogg_stream_packetin(stream, ctypes.byref(packet))
                while ogg.ogg_stream_pageout(stream, ctypes.byref(page)) != 0:
                    write_page()
        if count == 0:
            break
        begin += count

    while ogg.ogg_stream_flush(stream, ctypes.byref(page)) != 0:
        write_page()

    ogg.ogg_stream_clear(stream)
    vorbis.vorbis_block_clear(block)
    vorbis.vorbis_dsp_clear(dsp)
    vorbis.vorbis_comment_clear(comment)
    vorbis.vorbis_info_clear(info)

    return bytes(out)


def main(folder):
    os.makedirs(folder, exist_ok=True)

    stereo = encode(2, 44100, 4410)
    seeds = {
        "stereo-44100.ogg": stereo,
        "stereo-22050.ogg": encode(2, 22050, 2205),
        "mono.ogg": encode(1, 22050, 2205),
        "cut-half.ogg": stereo[: len(stereo) // 2],
        "headers-only.ogg": stereo[:300],
        "flipped.ogg": stereo[:200] + bytes(b ^ 0x5A for b in stereo[200:260]) + stereo[260:],
    }

    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main(sys.argv[1])
