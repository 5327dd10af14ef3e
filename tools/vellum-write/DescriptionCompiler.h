#pragma once

#include <string>
#include <vector>

namespace VellumWriter
{
    // Turns a hand-written XML description into a binary metadata file, or a movie's key frames
    // into a frame pack file (document element FramePack, see FramePackCompiler.h).
    //
    // The document element names a root (DataBlock, Pak, Font, Texts, KeyFramesPack). Every
    // element carries its record's attributes by name; its child elements are its include
    // records (by include name) and, in a data block, its resources (by kind name, for example
    // <ResourceImageDefault Name="Logo" Type="ResourceImageDefault" Path="logo.png"/>).
    //
    // Values: bool true/false/1/0; whole numbers in decimal or 0x hex; floats as C writes them;
    // vectors, colours, float lists and polygons as numbers split by blanks or commas (colours
    // are red, green, blue, alpha on a 0 to 255 scale; polygons x0 y0 x1 y1 ...); texts as they
    // stand (UTF-8).
    //
    // Attributes are written in id order and children of one include in document order, so one
    // description always gives the same bytes.
    class DescriptionCompiler
    {
    public:
        // The payload (string table, root id, root record; or a frame pack's layers, time remaps,
        // shapes and polygons) of _xml; false with a message that names the line when the
        // description does not fit the schema.
        bool compilePayload( const std::string & _xml, std::string & _payload );

        // The whole file: header and compressed payload.
        bool compileFile( const std::string & _xml, std::string & _file );

        const std::string & getError() const
        {
            return m_error;
        }

        // What a description that compiled may still have wrong, each naming its line: a resource
        // without Name or Type, a name used twice in one block, a path with a '..' step, text
        // inside an element.
        const std::vector<std::string> & getWarnings() const
        {
            return m_warnings;
        }

    protected:
        bool compile_( const std::string & _xml, std::string & _payload, bool & _framePack );

    protected:
        std::string m_error;
        std::vector<std::string> m_warnings;
    };
}
