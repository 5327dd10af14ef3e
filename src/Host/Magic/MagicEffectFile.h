#pragma once

#include "Host/Magic/Magic.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace magic
{
    // Bounds of what a file may ask for, so that no file can make the library take more memory
    // or time than an effect needs.
    constexpr std::uint32_t MAX_TEXT_SIZE = 16u * 1024u * 1024u;
    constexpr std::uint32_t MAX_NAME_SIZE = 1023;
    constexpr std::uint32_t MAX_ATLASES = 1024;
    constexpr std::uint32_t MAX_EMITTERS = 4096;
    constexpr std::uint32_t MAX_FOLDERS = 4096;
    constexpr std::uint32_t MAX_DEPTH = 32;
    constexpr std::uint32_t MAX_TYPES = 64;
    // Milliseconds: the time line of an effect, which some callers run through in steps.
    constexpr double MAX_INTERVAL = 600000.0;
    constexpr std::uint32_t FILE_VERSION = 1;

    // One kind of particle of an emitter: how many, how they move, grow and change colour, and
    // which part of which atlas they show.
    struct TypeDesc
    {
        std::string name;

        std::int32_t atlas = 0;
        // u0, v0, u1, v1 within the atlas.
        float frame[4] = {0.f, 0.f, 1.f, 1.f};
        bool intensive = false;

        // Particles per second.
        float rate = 10.f;
        // Milliseconds.
        float lifeMin = 1000.f;
        float lifeMax = 1000.f;
        // Units per second.
        float speedMin = 0.f;
        float speedMax = 0.f;
        // Degrees, counter-clockwise from the right as seen on screen; spread is the whole cone.
        float direction = 90.f;
        float spread = 0.f;
        // Side of the square, at birth and at death.
        float sizeStart = 8.f;
        float sizeEnd = 8.f;
        // Packed ARGB at birth and at death.
        std::uint32_t colorStart = 0xFFFFFFFFu;
        std::uint32_t colorEnd = 0xFFFFFFFFu;
        // Units per second squared, screen axes (y down).
        float gravityX = 0.f;
        float gravityY = 0.f;
    };

    struct EmitterDesc
    {
        std::string name;

        MAGIC_POSITION position = {0.f, 0.f};
        MAGIC_RECT background = {0, 0, 0, 0};
        float backgroundScale = 1.f;

        double interval1 = 0.0;
        double interval2 = 1000.0;
        bool loop = false;
        double step = 1000.0 / 60.0;

        // A rectangle centred on the emitter that particles are born in; 0 x 0 is the point.
        float areaWidth = 0.f;
        float areaHeight = 0.f;

        std::vector<TypeDesc> types;
    };

    struct FolderEntry
    {
        std::int32_t type;
        std::uint32_t index;
    };

    struct FolderDesc
    {
        std::string name;
        std::uint32_t parent = 0;
        std::vector<FolderEntry> entries;
    };

    // A parsed effect file. Folder 0 is the top ("//"); the emitters are shared with the
    // instances loaded from them, which outlive the file.
    class EffectFile
    {
    public:
        // Reads a whole file of _size bytes, header and text. False, with the reason and its line
        // in _error when given, for anything that is not a well-formed effect.
        bool read( const char * _bytes, std::size_t _size, std::string * _error );

        // The bytes a file spans by its header: 0 when _available bytes hold no header.
        static std::uint32_t declaredSize( const char * _bytes, std::size_t _available );

        // The text wrapped in its header: what the writer tool puts in a file.
        static std::string make( const std::string & _text );

    public:
        std::vector<std::string> atlases;
        std::vector<FolderDesc> folders;
        std::vector<std::shared_ptr<const EmitterDesc>> emitters;
    };
}
