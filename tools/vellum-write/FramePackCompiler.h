#pragma once

#include "vellum-write/XmlDescription.h"

#include <cstdint>
#include <string>

namespace VellumWriter
{
    // A movie's frame pack ("AEK1", version 28) from a description of its key frames:
    //
    //   <FramePack>
    //     <Layer Index="1" Frames="100" Position="0 0 0">
    //       <Key Frame="0" Position="0 0 0" Opacity="1"/>
    //       <Key Frame="99" Position="200 0 0" Opacity="0"/>
    //     </Layer>
    //     <Layer Index="2" Frames="100" Immutable="true" Position="10 10 0"/>
    //     <TimeRemap Layer="3" Values="0 40 80"/>
    //     <Shape Layer="4"><Frame Positions="0 0 8 0 0 8" UVs="0 0 1 0 0 1" Indices="0 1 2"/></Shape>
    //     <Polygon Layer="5" Points="0 0 120 0"/>
    //   </FramePack>
    //
    // A layer's values are AnchorPoint, Position, Scale (3 numbers each), Rotation (x, y and z,
    // radians), Opacity and Volume; unset ones are 0, scale 1, opacity and volume 1. A value no
    // key sets is the layer's own on every frame. A value keys set follows them: between two
    // keys it goes in a straight line, before the first key it is the first key's, after the
    // last the last key's. A value equal on every frame is stored once. An immutable layer
    // stores one frame and takes no keys.
    // Indices the description skips become layers without frames.
    bool compileFramePackPayload( const XmlElement & _root, std::string & _payload, std::string & _error );

    // The stream header and the payload in one lz4 archive block with its CRC-32.
    bool makeFramePackFile( const std::string & _payload, std::string & _file );

    const std::uint32_t FRAME_PACK_MAGIC = 0x314B4541;
    const std::uint32_t FRAME_PACK_VERSION = 28;
}
