#pragma once

#include "Interface/Kernel/ServiceInterface.h"
#include "Interface/Text/TextEntryInterface.h"
#include "Interface/Text/TextFontInterface.h"

#include "Foundation/tessel/const_string.h"

namespace Tavik
{
    // The localised texts of the game by key, and the glyph fonts that draw them. Resource packs
    // feed it: every fonts INI of a pak, then every texts XML. Each load reads a file from the
    // pak's file group and logs its own failures.
    class TextServiceInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "TextService" )

    public:
        virtual bool initialize() = 0;

        // Drops the texts, the fonts and the files the texts were read from.
        virtual void finalize() = 0;

    public:
        virtual bool loadResource( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) = 0;
        virtual bool loadFonts( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) = 0;

    public:
        // Silent; _entry, when not null, receives the entry of a key that exists.
        virtual bool existText( const tessel::const_string & _key, const TextEntryInterface ** _entry ) const = 0;

        // Null, after a log line, for a missing key.
        virtual const TextEntryInterface * getTextEntry( const tessel::const_string & _key ) const = 0;

    public:
        // _font receives the font of that name, or null.
        virtual bool existFont( const tessel::const_string & _name, TextFontInterfacePtr & _font ) const = 0;

        // The font with one compile reference taken for the caller, which gives it back with
        // releaseFont; null when the font is missing or cannot be compiled.
        virtual TextFontInterfacePtr getFont( const tessel::const_string & _name ) = 0;
        virtual void releaseFont( const TextFontInterfacePtr & _font ) = 0;

        // Every font, in the order of their names.
        virtual void visitFonts( VisitorTextFontInterface * _visitor ) = 0;

        // Empty until a fonts INI names one.
        virtual const tessel::const_string & getDefaultFontName() const = 0;

        // False, after a log line each, when the default font or a font that a text names is
        // missing; every text is looked at.
        virtual bool validate() = 0;
    };
}

SERVICE_EXTERN( TextService, Tavik::TextServiceInterface )
