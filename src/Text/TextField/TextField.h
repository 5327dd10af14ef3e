#pragma once

#include "Interface/Render/RenderMaterialInterface.h"
#include "Interface/Text/TextFieldInterface.h"
#include "Interface/Text/TextEntryInterface.h"
#include "Interface/Text/TextFontInterface.h"

#include "Text/TextLine/TextLine.h"

#include "Scene/Node/Node.h"

#include "Foundation/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tavik
{
    enum ETextHorizontAlign : std::uint32_t
    {
        ETFHA_RIGHT = 0,
        ETFHA_CENTER = 1,
        ETFHA_LEFT = 2,
    };

    enum ETextVerticalAlign : std::uint32_t
    {
        ETFVA_TOP = 0,
        ETFVA_CENTER = 1,
    };

    // The node that draws one text of the text service in a glyph font: the text's format
    // arguments filled in, broken into lines at line feeds and at a maximum length, drawn as an
    // optional outline pass and the glyph pass.
    //
    // Every display setting comes from the text entry when it gives it, else from the field's
    // own setter, else from the font, else from the field's default. Lines, vertices and world
    // vertices are rebuilt lazily behind their invalid flags: moving the node only transforms
    // the vertices again, a colour change only rewrites them.
    class TextField
        : public Node
        , public TextFieldInterface
    {
    public:
        TextField();
        ~TextField() override;

    public:
        // Clears the format arguments and shows the text of _key; a key the text service lacks
        // leaves the field without text, after a log line.
        void setTextID( const tessel::const_string & _key ) override;
        void removeTextID();
        const tessel::const_string & getTextID() const;

        void setTextFormatArgs( const TVectorString & _args ) override;
        const TVectorString & getTextFormatArgs() const;
        void removeTextFormatArgs();

        // The text with its format arguments filled in; empty, after a log line, without a text
        // or when the arguments do not fit it.
        String getText();

        // 0 without a font.
        float getFontHeight();

        void setFontName( const tessel::const_string & _fontName ) override;
        const tessel::const_string & getFontName() const;

        void enableOutline( bool _outline );
        bool isOutline() const;

        void setOutlineColor( const ColourValue & _color );
        const ColourValue & getOutlineColor() const;
        void setFontColor( const ColourValue & _color );
        const ColourValue & getFontColor() const;

        void setLineOffset( float _offset );
        float getLineOffset() const;
        void setCharOffset( float _offset );
        float getCharOffset() const;

        // The longest line's length, and the lines' height.
        const mt::vec2f & getTextSize();

        void setMaxLen( float _maxLength ) override;
        float getMaxLen() const;

        void setCenterAlign() override;
        bool isCenterAlign() const;
        void setRightAlign();
        bool isRightAlign() const;
        void setLeftAlign();
        bool isLeftAlign() const;
        void setVerticalTopAlign();
        bool isVerticalTopAlign() const;
        void setVerticalCenterAlign();
        bool isVerticalCenterAlign() const;

        void setPixelsnap( bool _pixelsnap );
        bool getPixelsnap() const;

        // How many characters are drawn, in line order; 0xFFFFFFFF draws all.
        void setMaxCharCount( std::uint32_t _count );
        std::uint32_t getMaxCharCount() const;

        // The characters of all lines; 0, after a log line, while not compiled.
        std::uint32_t getCharCount();

    protected:
        void _destroy() override;

        bool _compile() override;
        void _release() override;

        bool _activate() override;

        void _invalidateWorldMatrix() override;
        void _invalidateColor() override;

        void _render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera ) override;

    protected:
        void invalidateAll_();
        void releaseFont_();

        void updateFont_();
        bool updateTextCache_();
        void updateTextLines_();
        void updateVertices_();
        void updateVerticesWM_();
        void writeVertices_( std::uint32_t _argb, TVectorRenderVertex2D & _vertices );
        void addLine_( TextLine & _line, const String & _text );
        // Lays out one piece of the text between line feeds as line _count on, broken between
        // words beyond _maxLength; _count moves past its lines.
        void addPiece_( const String & _piece, float _charOffset, float _maxLength, std::size_t & _count );
        void placeLine_( TextLine && _line, std::size_t & _count );
        std::uint32_t countRenderVertices_( const TVectorRenderVertex2D & _vertices ) const;

        // The setting of _bit from the text, else the field's own when it set it, else the
        // font's, else the field's own.
        template<class T, class EntryGetter, class FontGetter>
        T calcSetting_( std::uint32_t _bit, EntryGetter _entryGetter, const T & _own, FontGetter _fontGetter );

        const tessel::const_string & calcFontName_() const;
        ColourValue calcColorFont_();
        ColourValue calcColorOutline_();
        float calcLineOffset_();
        float calcCharOffset_();
        float calcMaxLength_() const;

    protected:
        TextFontInterfacePtr m_font;
        bool m_invalidateFont;

        RenderMaterialInterfacePtr m_materialFont;
        RenderMaterialInterfacePtr m_materialOutline;

        const TextEntryInterface * m_textEntry;

        TVectorString m_textFormatArgs;
        String m_cacheText;
        // The piece of the text cache being laid out, kept for its memory.
        String m_piece;

        ETextHorizontAlign m_horizontAlign;
        ETextVerticalAlign m_verticalAlign;

        float m_maxLength;

        tessel::const_string m_fontName;
        float m_lineOffset;
        float m_charOffset;
        ColourValue m_colorFont;
        ColourValue m_colorOutline;
        std::uint32_t m_fontParams;

        std::uint32_t m_maxCharCount;
        std::uint32_t m_charCount;

        mt::vec2f m_textSize;

        bool m_outline;
        bool m_pixelsnap;

        typedef std::vector<TextLine, tessel::stl_allocator<TextLine>> TVectorTextLine;
        TVectorTextLine m_lines;

        TVectorRenderVertex2D m_vertexDataText;
        TVectorRenderVertex2D m_vertexDataOutline;
        TVectorRenderVertex2D m_vertexDataTextWM;
        TVectorRenderVertex2D m_vertexDataOutlineWM;

        bool m_invalidateVertices;
        bool m_invalidateVerticesWM;
        bool m_invalidateTextLines;
    };
}
