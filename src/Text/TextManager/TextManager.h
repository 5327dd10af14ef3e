/*
 * Declares the text service that loads texts files and font settings per locale and pak, then
 * answers lookups of texts by key and of fonts by name. Texts go into a pooled tree of TextEntry,
 * fonts into a vector keyed by name, and each loaded texts file is held in m_paks for as long as
 * the texts use its bytes. Fonts, glyphs and paks are made by fixed-size pool stores kept here, so
 * they are built and released through this object.
 */
#pragma once

#include "Interface/Text/TextServiceInterface.h"

#include "Text/TextEntry/TextEntry.h"
#include "Text/TextFont/TextFont.h"
#include "Text/TextGlyph/TextGlyph.h"
#include "Text/TextLocalePak/TextLocalePak.h"

#include "Foundation/Factory/FactoryPoolStore.h"
#include "Foundation/Factory/FactoryPoolTree.h"
#include "Kernel/Ini/IniUtil.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Foundation/tessel/keyed_vector.h"
#include "Foundation/tessel/stl_allocator.h"

#include <vector>

namespace Tavik
{
    // The text service: every text by key in one tree, the fonts by name, and the texts files
    // whose bytes the texts point into.
    class TextManager
        : public ServiceBase<TextServiceInterface>
    {
    public:
        TextManager();
        ~TextManager() override;

    public:
        bool initialize() override;
        void finalize() override;

    public:
        bool loadResource( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) override;
        bool loadFonts( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path ) override;

    public:
        bool existText( const tessel::const_string & _key, const TextEntryInterface ** _entry ) const override;
        const TextEntryInterface * getTextEntry( const tessel::const_string & _key ) const override;

    public:
        bool existFont( const tessel::const_string & _name, TextFontInterfacePtr & _font ) const override;
        TextFontInterfacePtr getFont( const tessel::const_string & _name ) override;
        void releaseFont( const TextFontInterfacePtr & _font ) override;
        void visitFonts( VisitorTextFontInterface * _visitor ) override;

        const tessel::const_string & getDefaultFontName() const override;

        bool validate() override;

    public:
        // One text of a texts file. An existing key keeps its text unless _isOverride, which
        // gives every field of it the new values.
        void addTextEntry( const TextEntryDesc & _desc, bool _isOverride );

    protected:
        void clear_();
        // Takes loadFonts' locale, pak name and path together with the ini store already read from
        // them, plus the name of the one font to build.
        bool loadFont_( const tessel::const_string & _locale, const tessel::const_string & _pakName, const tessel::const_string & _path, const IniUtil::IniStore & _ini, const tessel::const_string & _name );

    protected:
        typedef FactoryPoolTree<TextEntry, 256> TTreeTextEntry;
        // Fonts by name; existFont, getFont and visitFonts work on this map.
        typedef tessel::keyed_vector<tessel::const_string, TextFontPtr> TMapTextFont;
        typedef std::vector<TextLocalePakPtr, tessel::stl_allocator<TextLocalePakPtr>> TVectorPaks;

        TTreeTextEntry m_entries;
        TMapTextFont m_fonts;
        TVectorPaks m_paks;

        // What getDefaultFontName hands out, returned by reference.
        tessel::const_string m_defaultFontName;

        // Pools for the objects the service makes itself; the number is each pool's template
        // argument.
        FactoryPoolStore<TextFont, 16> m_factoryTextFont;
        FactoryPoolStore<TextGlyph, 16> m_factoryTextGlyph;
        FactoryPoolStore<TextLocalePak, 4> m_factoryTextLocalePak;
    };
}
