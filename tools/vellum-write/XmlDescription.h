#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VellumWriter
{
    // One element of a hand-written description: its attributes in document order, its children
    // and the line it starts on, for messages.
    struct XmlElement
    {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<std::unique_ptr<XmlElement>> children;
        unsigned long line = 0;
        // Text between the tags, which no record holds.
        std::string text;

        // The attribute's text, or null when the element does not carry it.
        const std::string * attribute( const char * _name ) const;
    };

    // The element tree of _xml; false with a message that names the line when it is no XML.
    bool parseXmlDescription( const std::string & _xml, std::unique_ptr<XmlElement> & _root, std::string & _error );

    // "line N: <name>", the start of a message about the element.
    std::string describeElement( const XmlElement & _element );

    // Numbers split by blanks or commas; false for anything that is not a whole finite float.
    bool parseFloats( const std::string & _text, std::vector<float> & _values );

    // A whole number in decimal or 0x hex, up to _max.
    bool parseUnsigned( const std::string & _text, std::uint32_t _max, std::uint32_t & _value );

    // true, false, 1 or 0.
    bool parseBool( const std::string & _text, bool & _value );
}
