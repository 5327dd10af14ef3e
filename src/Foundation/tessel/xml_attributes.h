#pragma once

#include <cstdint>

namespace tessel
{
    constexpr uint32_t xml_attributes_max = 64;

    // The attributes of one start tag, cut out of the caller's buffer in place: name i and value i
    // point into that buffer and stay valid as long as it does. The caller sets count to 0 first;
    // the scanner only appends.
    struct xml_attributes
    {
        uint32_t count;
        char * names[xml_attributes_max];
        char * values[xml_attributes_max];
    };

    // Scans the attributes of a tag from _text, the first character of the first attribute, in a
    // writable NUL-terminated buffer. Names and values are ended with NUL bytes written into the
    // buffer and entities in values are decoded in place; blanks (space, tab, line breaks) may
    // stand around the "=" and between attributes. Returns the address of the "/" or ">" that
    // ends the tag, or of the terminating NUL when the text ends first. Attributes beyond the
    // record's room are passed over, so the end of the tag is still found.
    char * xml_parse_attributes( xml_attributes & _attributes, char * _text, const char * _tag );

    // The same; _passed_over is set to the number of attributes that found no room, so that a
    // caller can refuse a tag it could not read whole.
    char * xml_parse_attributes( xml_attributes & _attributes, char * _text, const char * _tag, uint32_t & _passed_over );

    // What a scan found beyond the attributes it recorded.
    struct xml_parse_report
    {
        // Attributes that found no room in the record.
        uint32_t passed_over;

        // The first place where a quote is missing or astray, so that the scan's reading takes
        // in text that follows, or null: a value never closed, a name that meets the end of the
        // tag before any quote, a name holding a quote (what a value before it ran on over).
        // The scan goes on as it would, so what it records is the same.
        const char * malformed;

        // The first place where the tag leaves the shape of name = "value" pairs apart by
        // blanks in a way the scan still reads whole, or null: a name with no "=" before its
        // quoted value or with other text there (passed over), an empty name, a value run
        // together with the next name.
        const char * unusual;
    };

    char * xml_parse_attributes( xml_attributes & _attributes, char * _text, const char * _tag, xml_parse_report & _report );

    // The same walk over the tag without writing anything or recording attributes: where the
    // tag ends and whether it has the shape, for a caller that cuts only a tag it trusts and
    // looks for the next tag right behind the "<" of one it does not.
    const char * xml_check_attributes( const char * _text, xml_parse_report & _report );
}
