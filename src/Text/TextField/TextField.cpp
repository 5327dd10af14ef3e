/*
 * Shows one text from the text service as a scene node. The text's value is formatted with the
 * node's arguments, cut into lines at line feeds and at the wrap width, turned into four vertices
 * per character and moved into world space for the render service. The work is lazy and runs in
 * stages, each with its own flag: font, then lines, then local vertices, then world vertices;
 * every stage brings the ones before it up to date first, and each setter marks what it changes. A
 * setting comes from the text entry, else from what the node set itself, else from the font, else
 * from the node's default.
 */
#include "Text/TextField/TextField.h"

#include "Text/TextFormat/TextFormat.h"

#include "Interface/Render/EPrimitiveType.h"
#include "Interface/Render/RenderMaterialServiceInterface.h"
#include "Interface/Render/RenderServiceInterface.h"
#include "Interface/Text/TextServiceInterface.h"

#include "Kernel/Consts/Consts.h"
#include "Kernel/Log/Logger.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Foundation/StringUtil.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace Tavik
{
    // All four stages start invalid, so the first use builds everything. 0xFFFFFFFF as
    // m_maxCharCount means no limit on drawn characters; 2048 is the wrap width when the entry
    // gives none.
    TextField::TextField()
        : m_invalidateFont( true )
        , m_textEntry( nullptr )
        , m_horizontAlign( ETFHA_LEFT )
        , m_verticalAlign( ETFVA_TOP )
        , m_maxLength( 2048.f )
        , m_lineOffset( 0.f )
        , m_charOffset( 0.f )
        , m_fontParams( EFP_NONE )
        , m_maxCharCount( 0xFFFFFFFF )
        , m_charCount( 0 )
        , m_textSize( 0.f, 0.f )
        , m_outline( false )
        , m_pixelsnap( true )
        , m_invalidateVertices( true )
        , m_invalidateVerticesWM( true )
        , m_invalidateTextLines( true )
    {
    }

    TextField::~TextField()
    {
    }

    // Leaves m_invalidateFont alone: a caller whose change can pick another font sets that flag
    // itself.
    void TextField::invalidateAll_()
    {
        m_invalidateTextLines = true;
        m_invalidateVertices = true;
        m_invalidateVerticesWM = true;

        this->invalidateBoundingBox();
    }

    void TextField::setTextID( const tessel::const_string & _key )
    {
        // The arguments go with every call, even one that keeps the same text.
        bool hadArgs = m_textFormatArgs.empty() == false;

        m_textFormatArgs.clear();

        if( m_textEntry != nullptr && m_textEntry->getKey() == _key )
        {
            // The same text without its arguments reads differently.
            if( hadArgs == true )
            {
                this->invalidateAll_();
            }

            return;
        }

        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        // A missing service is treated like a missing text: no entry, and the field lays out and
        // draws nothing.
        m_textEntry = textService != nullptr ? textService->getTextEntry( _key ) : nullptr;

        // The entry may name its own font, so the font is chosen again.
        m_invalidateFont = true;

        this->invalidateAll_();

        if( m_textEntry == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::setTextID '%s' can't find text ID '%s'"
                , m_name.c_str()
                , _key.c_str()
                );
        }
    }

    void TextField::removeTextID()
    {
        m_textEntry = nullptr;
        m_textFormatArgs.clear();

        m_invalidateFont = true;

        this->invalidateAll_();
    }

    // none() when no text is set, including after a failed setTextID.
    const tessel::const_string & TextField::getTextID() const
    {
        if( m_textEntry == nullptr )
        {
            return tessel::const_string::none();
        }

        return m_textEntry->getKey();
    }

    void TextField::setTextFormatArgs( const TVectorString & _args )
    {
        m_textFormatArgs = _args;

        m_invalidateFont = true;

        this->invalidateAll_();
    }

    const TVectorString & TextField::getTextFormatArgs() const
    {
        return m_textFormatArgs;
    }

    void TextField::removeTextFormatArgs()
    {
        m_textFormatArgs.clear();

        m_invalidateFont = true;

        this->invalidateAll_();
    }

    // Rebuilds the formatted text on every call, whatever the flags; after a failed format the
    // text returned is empty.
    String TextField::getText()
    {
        if( m_textEntry == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::getText '%s' can't setup text ID"
                , m_name.c_str()
                );

            return String();
        }

        if( this->updateTextCache_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::getText '%s' invalid update text cache %s"
                , m_name.c_str()
                , m_textEntry->getKey().c_str()
                );
        }

        return m_cacheText;
    }

    // 0 when no font could be chosen or found.
    float TextField::getFontHeight()
    {
        if( m_invalidateFont == true )
        {
            this->updateFont_();
        }

        if( m_font == nullptr )
        {
            return 0.f;
        }

        return m_font->getFontHeight();
    }

    void TextField::setFontName( const tessel::const_string & _fontName )
    {
        m_fontName = _fontName;
        // The bit is recorded, but calcFontName_ goes by m_fontName itself: an entry that sets
        // EFP_FONT still wins, and an empty name falls back to the default font.
        m_fontParams |= EFP_FONT;

        m_invalidateFont = true;

        this->invalidateAll_();
    }

    const tessel::const_string & TextField::getFontName() const
    {
        return m_fontName;
    }

    void TextField::enableOutline( bool _outline )
    {
        m_outline = _outline;

        this->invalidateAll_();
    }

    bool TextField::isOutline() const
    {
        return m_outline;
    }

    void TextField::setOutlineColor( const ColourValue & _color )
    {
        m_colorOutline = _color;
        // From now on this colour beats the font's own, though a text entry that gives an outline
        // colour still beats both; the three setters below work the same way.
        m_fontParams |= EFP_COLOR_OUTLINE;

        this->invalidateAll_();
    }

    const ColourValue & TextField::getOutlineColor() const
    {
        return m_colorOutline;
    }

    void TextField::setFontColor( const ColourValue & _color )
    {
        m_colorFont = _color;
        m_fontParams |= EFP_COLOR_FONT;

        this->invalidateAll_();
    }

    const ColourValue & TextField::getFontColor() const
    {
        return m_colorFont;
    }

    void TextField::setLineOffset( float _offset )
    {
        m_lineOffset = _offset;
        m_fontParams |= EFP_LINE_OFFSET;

        this->invalidateAll_();
    }

    float TextField::getLineOffset() const
    {
        return m_lineOffset;
    }

    void TextField::setCharOffset( float _offset )
    {
        m_charOffset = _offset;
        m_fontParams |= EFP_CHAR_OFFSET;

        this->invalidateAll_();
    }

    float TextField::getCharOffset() const
    {
        return m_charOffset;
    }

    // Width of the longest line by the height of all lines, each the font's height plus the line
    // offset: three lines of a 20-high font with offset 4 give 72.
    const mt::vec2f & TextField::getTextSize()
    {
        if( m_invalidateTextLines == true )
        {
            this->updateTextLines_();
        }

        return m_textSize;
    }

    // Used only where the text entry gives no maximum length of its own.
    void TextField::setMaxLen( float _maxLength )
    {
        m_maxLength = _maxLength;

        this->invalidateAll_();
    }

    float TextField::getMaxLen() const
    {
        return m_maxLength;
    }

    // Lines keep the positions they were first placed at: a new alignment lays them out anew.
    void TextField::setCenterAlign()
    {
        m_horizontAlign = ETFHA_CENTER;

        this->invalidateAll_();
    }

    bool TextField::isCenterAlign() const
    {
        return m_horizontAlign == ETFHA_CENTER;
    }

    void TextField::setRightAlign()
    {
        m_horizontAlign = ETFHA_RIGHT;

        this->invalidateAll_();
    }

    bool TextField::isRightAlign() const
    {
        return m_horizontAlign == ETFHA_RIGHT;
    }

    void TextField::setLeftAlign()
    {
        m_horizontAlign = ETFHA_LEFT;

        this->invalidateAll_();
    }

    bool TextField::isLeftAlign() const
    {
        return m_horizontAlign == ETFHA_LEFT;
    }

    void TextField::setVerticalTopAlign()
    {
        m_verticalAlign = ETFVA_TOP;

        this->invalidateAll_();
    }

    bool TextField::isVerticalTopAlign() const
    {
        return m_verticalAlign == ETFVA_TOP;
    }

    void TextField::setVerticalCenterAlign()
    {
        m_verticalAlign = ETFVA_CENTER;

        this->invalidateAll_();
    }

    bool TextField::isVerticalCenterAlign() const
    {
        return m_verticalAlign == ETFVA_CENTER;
    }

    void TextField::setPixelsnap( bool _pixelsnap )
    {
        m_pixelsnap = _pixelsnap;

        this->invalidateAll_();
    }

    bool TextField::getPixelsnap() const
    {
        return m_pixelsnap;
    }

    // Cuts what is drawn, not what is laid out: 3 draws the first 12 vertices, the quads of three
    // characters, while the text size still counts every line.
    void TextField::setMaxCharCount( std::uint32_t _count )
    {
        m_maxCharCount = _count;

        this->invalidateAll_();
    }

    std::uint32_t TextField::getMaxCharCount() const
    {
        return m_maxCharCount;
    }

    // Counts every laid-out character, including any beyond m_maxCharCount.
    std::uint32_t TextField::getCharCount()
    {
        if( this->isCompile() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::getCharCount '%s' not compile"
                , m_name.c_str()
                );

            return 0;
        }

        if( m_invalidateTextLines == true )
        {
            this->updateTextLines_();
        }

        return m_charCount;
    }

    void TextField::_destroy()
    {
        Node::_destroy();

        // A font asked for before the field was ever compiled has no release to go back with.
        this->releaseFont_();
    }

    // The font is not loaded here; it comes the first time a stage needs it.
    bool TextField::_compile()
    {
        m_invalidateFont = true;

        return true;
    }

    void TextField::_release()
    {
        this->releaseFont_();
    }

    // The font goes back to the service that handed it out; the materials are dropped even when no
    // font was held.
    void TextField::releaseFont_()
    {
        if( m_font != nullptr )
        {
            TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

            if( textService != nullptr )
            {
                textService->releaseFont( m_font );
            }

            m_font = nullptr;
        }

        m_materialFont = nullptr;
        m_materialOutline = nullptr;
    }

    bool TextField::_activate()
    {
        if( Node::_activate() == false )
        {
            return false;
        }

        this->invalidateAll_();

        return true;
    }

    // Moving the node leaves the local vertices as they are; only the world copies are rebuilt.
    void TextField::_invalidateWorldMatrix()
    {
        Node::_invalidateWorldMatrix();

        m_invalidateVerticesWM = true;

        this->invalidateBoundingBox();
    }

    // The colour is baked into the local vertices, so both vertex stages are rebuilt.
    void TextField::_invalidateColor()
    {
        Node::_invalidateColor();

        m_invalidateVertices = true;
        m_invalidateVerticesWM = true;

        this->invalidateBoundingBox();
    }

    // A text entry with EFP_FONT wins, using the default when its font name is empty; then the
    // node's own name; then the default. With no text service the default is none(), and
    // updateFont_ then loads no font.
    const tessel::const_string & TextField::calcFontName_() const
    {
        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        const tessel::const_string & defaultFontName = textService != nullptr ? textService->getDefaultFontName() : tessel::const_string::none();

        if( m_textEntry != nullptr && (m_textEntry->getParams() & EFP_FONT) != 0 )
        {
            const tessel::const_string & fontName = m_textEntry->getFont();

            return fontName.size() != 0 ? fontName : defaultFontName;
        }

        if( m_fontName.size() != 0 )
        {
            return m_fontName;
        }

        return defaultFontName;
    }

    // The order is: the text entry when its bit is set, then the node's value when its setter was
    // called, then the font when its params give the setting, and last the node's default. For the
    // line offset with no bit in the entry and no setLineOffset call, a font giving 2 yields 2;
    // after setLineOffset(4) the result is 4.
    template<class T, class EntryGetter, class FontGetter>
    T TextField::calcSetting_( std::uint32_t _bit, EntryGetter _entryGetter, const T & _own, FontGetter _fontGetter )
    {
        if( m_textEntry != nullptr && (m_textEntry->getParams() & _bit) != 0 )
        {
            return (m_textEntry->*_entryGetter)();
        }

        if( (m_fontParams & _bit) != 0 )
        {
            return _own;
        }

        // The font is loaded only when neither entry nor node decides; loading a new one marks
        // every later stage invalid again.
        if( m_invalidateFont == true )
        {
            this->updateFont_();
        }

        if( m_font != nullptr && (m_font->getFontParams() & _bit) != 0 )
        {
            return (m_font.get()->*_fontGetter)();
        }

        return _own;
    }

    ColourValue TextField::calcColorFont_()
    {
        return this->calcSetting_( EFP_COLOR_FONT, &TextEntryInterface::getColorFont, m_colorFont, &TextFontInterface::getColorFont );
    }

    ColourValue TextField::calcColorOutline_()
    {
        return this->calcSetting_( EFP_COLOR_OUTLINE, &TextEntryInterface::getColorOutline, m_colorOutline, &TextFontInterface::getColorOutline );
    }

    float TextField::calcLineOffset_()
    {
        return this->calcSetting_( EFP_LINE_OFFSET, &TextEntryInterface::getLineOffset, m_lineOffset, &TextFontInterface::getLineOffset );
    }

    float TextField::calcCharOffset_()
    {
        return this->calcSetting_( EFP_CHAR_OFFSET, &TextEntryInterface::getCharOffset, m_charOffset, &TextFontInterface::getCharOffset );
    }

    float TextField::calcMaxLength_() const
    {
        if( m_textEntry != nullptr && (m_textEntry->getParams() & EFP_MAX_LENGTH) != 0 )
        {
            return m_textEntry->getMaxLength();
        }

        return m_maxLength;
    }

    void TextField::updateFont_()
    {
        // Cleared first, so a failed lookup is not tried again until something marks the font
        // invalid anew.
        m_invalidateFont = false;

        const tessel::const_string & fontName = this->calcFontName_();

        if( m_font != nullptr )
        {
            // The same name keeps the loaded font and leaves the layout alone.
            if( m_font->getName() == fontName )
            {
                return;
            }

            this->releaseFont_();
        }

        // An empty name, as from a missing default, leaves the field without a font: no lines are
        // laid out and nothing is drawn.
        if( fontName.size() == 0 )
        {
            return;
        }

        TextServiceInterface * textService = Helper::getService<TextServiceInterface>( m_serviceProvider );

        TextFontInterfacePtr font = textService != nullptr ? textService->getFont( fontName ) : nullptr;

        if( font == nullptr )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::updateFont_ '%s' can't found font '%s'"
                , m_name.c_str()
                , fontName.c_str()
                );

            return;
        }

        m_font = font;

        RenderMaterialServiceInterface * materialService = Helper::getService<RenderMaterialServiceInterface>( m_serviceProvider );
        Consts * consts = Helper::getService<Consts>( m_serviceProvider );

        // Without either service the font is kept but no material is made, and _render then draws
        // nothing.
        if( materialService != nullptr && consts != nullptr )
        {
            const RenderTextureInterfacePtr & textureFont = m_font->getTextureFont();
            m_materialFont = materialService->getMaterial( consts->c_BlendSprite, false, false, PT_TRIANGLELIST, 1, &textureFont );

            const RenderTextureInterfacePtr & textureOutline = m_font->getTextureOutline();
            // A font without an outline texture gets no outline material, so enabling the outline
            // adds nothing to the picture.
            if( textureOutline != nullptr )
            {
                m_materialOutline = materialService->getMaterial( consts->c_BlendSprite, false, false, PT_TRIANGLELIST, 1, &textureOutline );
            }
        }

        // Glyph sizes change with the font, so every later stage is rebuilt.
        this->invalidateAll_();
    }

    // m_textEntry must be set; both callers check it first.
    bool TextField::updateTextCache_()
    {
        m_cacheText.clear();

        if( Helper::formatPlaceholders( m_textEntry->getValue().c_str(), m_textFormatArgs, m_cacheText ) == true )
        {
            return true;
        }

        m_cacheText.clear();

        // Placeholder formatting failed, so the value is read as a boost::format string with the
        // arguments fed in order.
        try
        {
            boost::format format( m_textEntry->getValue().c_str() );
            // all_error_bits makes bad syntax and too many or too few arguments throw instead of
            // giving a partial text.
            format.exceptions( boost::io::all_error_bits );

            for( const String & arg : m_textFormatArgs )
            {
                format % arg;
            }

            std::string text = format.str();

            m_cacheText.assign( text.begin(), text.end() );
        }
        catch( const boost::io::format_error & _error )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::updateTextCache_ '%s:%s' except error '%s'"
                , m_name.c_str()
                , m_textEntry->getKey().c_str()
                , _error.what()
                );

            // The text stays empty, and updateTextLines_ then lays out a single empty line.
            m_cacheText.clear();

            return false;
        }

        return true;
    }

    // A line that fails to set up is logged and kept as initialize left it.
    void TextField::addLine_( TextLine & _line, const String & _text )
    {
        if( _line.initialize( m_font, _text ) == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::updateTextLines_ %s textID %s invalid setup line"
                , m_name.c_str()
                , m_textEntry->getKey().c_str()
                );
        }
    }

    void TextField::updateTextLines_()
    {
        // The font first: a new font lays the lines out anew anyway.
        if( m_invalidateFont == true )
        {
            this->updateFont_();
        }

        // Cleared after the font update, whose invalidateAll_ would otherwise mark the lines
        // invalid again at once.
        m_invalidateTextLines = false;

        m_charCount = 0;
        m_textSize = mt::vec2f( 0.f, 0.f );

        // A new layout changes the quads and the bounding box, so the later stages are marked too.
        m_invalidateVertices = true;
        m_invalidateVerticesWM = true;
        this->invalidateBoundingBox();

        // No font or no text: no lines, a size of 0 by 0 and no characters.
        if( m_font == nullptr || m_textEntry == nullptr )
        {
            m_lines.clear();

            return;
        }

        if( this->updateTextCache_() == false )
        {
            LOGGER_ERROR( m_serviceProvider )("TextField::updateTextLines_ '%s' invalid update text cache %s"
                , m_name.c_str()
                , m_textEntry->getKey().c_str()
                );
        }

        float charOffset = this->calcCharOffset_();
        float maxLength = this->calcMaxLength_();

        // The lines of the last layout are laid out anew where they stand, keeping their memory;
        // those left over go at the end.
        std::size_t count = 0;

        const char * text = m_cacheText.c_str();
        const char * textEnd = text + m_cacheText.size();

        // One piece per line feed: a text of ab, a line feed and cd gives the pieces ab and cd; a
        // text ending in a line feed gives a last empty piece, and so an empty last line.
        for( ;; )
        {
            const char * feed = static_cast<const char *>(std::memchr( text, '\n', std::size_t( textEnd - text ) ));
            const char * pieceEnd = feed != nullptr ? feed : textEnd;

            // A copy that ends where the piece does: a line's log lines print its text to its end.
            m_piece.assign( text, pieceEnd );

            this->addPiece_( m_piece, charOffset, maxLength, count );

            if( feed == nullptr )
            {
                break;
            }

            text = feed + 1;
        }

        // count is the number of lines this layout used; lines left from a longer earlier layout
        // are dropped.
        m_lines.erase( m_lines.begin() + std::ptrdiff_t( count ), m_lines.end() );

        float width = 0.f;
        for( const TextLine & line : m_lines )
        {
            m_charCount += line.getCharCount();
            width = std::max( width, line.getLength() );
        }

        // Each line takes one font height plus the line offset, the same step writeVertices_ moves
        // down between lines.
        float lineHeight = m_font->getFontHeight() + this->calcLineOffset_();

        m_textSize = mt::vec2f( width, lineHeight * float( m_lines.size() ) );
    }

    // Writes over the next slot when an earlier layout left one there, else appends.
    void TextField::placeLine_( TextLine && _line, std::size_t & _count )
    {
        if( _count == m_lines.size() )
        {
            m_lines.push_back( std::move( _line ) );
        }
        else
        {
            m_lines[_count] = std::move( _line );
        }

        ++_count;
    }

    // The piece is first laid out whole in slot _count, and when it fits that slot is kept. When
    // it does not, the first wrapped line overwrites the same slot, since _count has not moved.
    void TextField::addPiece_( const String & _piece, float _charOffset, float _maxLength, std::size_t & _count )
    {
        if( _count == m_lines.size() )
        {
            m_lines.emplace_back( m_serviceProvider, _charOffset );
        }

        TextLine & line = m_lines[_count];
        line.reset( _charOffset );
        this->addLine_( line, _piece );

        if( line.getLength() <= _maxLength )
        {
            ++_count;

            return;
        }

        TVectorString words;
        Helper::split( words, _piece, false, " " );

        // When splitting gives no words, the too-long line stays as it was laid out.
        if( words.empty() == true )
        {
            ++_count;

            return;
        }

        String current = words.front();
        TextLine currentLine( m_serviceProvider, _charOffset );
        this->addLine_( currentLine, current );

        // Greedy wrap: each word joins the current line while the joined line fits. With a width
        // of 100, where "aa bb" measures 90 and "aa bb cc" 130, the lines are "aa bb" and "cc". A
        // single word wider than the width is never broken and gets a line to itself.
        for( TVectorString::const_iterator it = words.begin() + 1; it != words.end(); ++it )
        {
            String candidate = current;
            candidate += ' ';
            candidate += *it;

            TextLine candidateLine( m_serviceProvider, _charOffset );
            this->addLine_( candidateLine, candidate );

            if( candidateLine.getLength() > _maxLength )
            {
                this->placeLine_( std::move( currentLine ), _count );

                current = *it;
                currentLine = TextLine( m_serviceProvider, _charOffset );
                this->addLine_( currentLine, current );
            }
            else
            {
                current.swap( candidate );
                currentLine = std::move( candidateLine );
            }
        }

        // The last line is placed here, as the loop places a line only when the next word does not
        // fit.
        this->placeLine_( std::move( currentLine ), _count );
    }

    // Writes four vertices per character, line after line, in the node's local space and in the
    // given colour.
    void TextField::writeVertices_( std::uint32_t _argb, TVectorRenderVertex2D & _vertices )
    {
        if( m_invalidateTextLines == true )
        {
            this->updateTextLines_();
        }

        if( m_invalidateFont == true )
        {
            this->updateFont_();
        }

        if( m_font == nullptr )
        {
            _vertices.clear();

            return;
        }

        const RenderTextureInterfacePtr & texture = m_font->getTextureFont();

        // The font texture's UV rectangle, or the whole texture when the font has no texture.
        mt::vec4f uv( 0.f, 0.f, 1.f, 1.f );
        if( texture != nullptr )
        {
            const float * textureUV = texture->getUV();
            uv = mt::vec4f( textureUV[0], textureUV[1], textureUV[2], textureUV[3] );
        }

        float height = m_font->getFontHeight();
        float lineOffset = this->calcLineOffset_();

        // Sized once for all lines: a text as long as the last one is written over its vertices.
        _vertices.resize( std::size_t( m_charCount ) * 4 );

        RenderVertex2D * out = _vertices.data();

        // Top alignment starts at y 0 and moves down one step per line. Centre alignment starts
        // half the block higher: two lines of height 20 with offset 4 start at -24 and sit at -24
        // and 0.
        float y = 0.f;
        if( m_verticalAlign == ETFVA_CENTER )
        {
            y = -(height + lineOffset) * float( m_lines.size() ) * 0.5f;
        }

        for( TextLine & line : m_lines )
        {
            float x = 0.f;
            // Lines are placed around x 0: a right-aligned line of length 80 runs from -80 to 0, a
            // centred one from -40 to 40.
            switch( m_horizontAlign )
            {
            case ETFHA_RIGHT:
                x = -line.getLength();
                break;
            case ETFHA_CENTER:
                x = -line.getLength() * 0.5f;
                break;
            case ETFHA_LEFT:
                break;
            }

            // writeQuads returns where the next line's vertices go.
            out = line.writeQuads( mt::vec2f( x, y ), uv, _argb, m_pixelsnap, out );

            y += height + lineOffset;
        }
    }

    void TextField::updateVertices_()
    {
        // What the vertices are made of first: a new font or new lines mark them invalid again.
        if( m_invalidateFont == true )
        {
            this->updateFont_();
        }

        if( m_invalidateTextLines == true )
        {
            this->updateTextLines_();
        }

        // Cleared after the lines are built, since updateTextLines_ marks the vertices invalid.
        m_invalidateVertices = false;

        ColourValue total;
        this->calcTotalColor( total );

        ColourValue colorFont = this->calcColorFont_();
        // The node's total colour tints the font colour; an identity colour is skipped.
        if( total.isIdentity() == false )
        {
            colorFont *= total;
        }

        this->writeVertices_( colorFont.getAsARGB(), m_vertexDataText );

        if( m_invalidateFont == true )
        {
            this->updateFont_();
        }

        // Emptied outline vertices leave the world pass nothing to move for the outline.
        if( m_outline == false || m_font == nullptr || m_font->getTextureOutline() == nullptr )
        {
            m_vertexDataOutline.clear();

            return;
        }

        ColourValue colorOutline = this->calcColorOutline_();
        if( total.isIdentity() == false )
        {
            colorOutline *= total;
        }

        this->writeVertices_( colorOutline.getAsARGB(), m_vertexDataOutline );
    }

    void TextField::updateVerticesWM_()
    {
        if( m_invalidateVertices == true )
        {
            this->updateVertices_();
        }

        m_invalidateVerticesWM = false;

        // v3 holds the translation; positions are multiplied as rows, so v0 to v2 hold where the
        // x, y and z axes go.
        const mt::mat4f & wm = this->getWorldMatrix();

        float m30 = wm.v3.x;
        float m31 = wm.v3.y;

        // Only the translation is rounded, to the nearest whole pixel: 10.4 gives 10, 10.5 gives
        // 11 and -2.5 gives -2.
        if( m_pixelsnap == true )
        {
            m30 = std::floor( m30 + 0.5f );
            m31 = std::floor( m31 + 0.5f );
        }

        // Taken out of the matrix once: the compiler cannot tell that writing a vertex leaves
        // the node's matrix alone.
        const float m00 = wm.v0.x;
        const float m01 = wm.v0.y;
        const float m02 = wm.v0.z;
        const float m10 = wm.v1.x;
        const float m11 = wm.v1.y;
        const float m12 = wm.v1.z;
        const float m20 = wm.v2.x;
        const float m21 = wm.v2.y;
        const float m22 = wm.v2.z;
        const float m32 = wm.v3.z;

        auto transform = [=]( const TVectorRenderVertex2D & _local, TVectorRenderVertex2D & _world )
        {
            _world.resize( _local.size() );

            const RenderVertex2D * in = _local.data();
            const RenderVertex2D * end = in + _local.size();
            RenderVertex2D * out = _world.data();

            for( ; in != end; ++in, ++out )
            {
                // Each vertex is copied whole and only its position changes, so colour and UV
                // carry over.
                RenderVertex2D vertex = *in;

                const mt::vec3f p = vertex.position;

                vertex.position.x = p.x * m00 + p.y * m10 + p.z * m20 + m30;
                vertex.position.y = p.x * m01 + p.y * m11 + p.z * m21 + m31;
                vertex.position.z = p.x * m02 + p.y * m12 + p.z * m22 + m32;

                *out = vertex;
            }
        };

        transform( m_vertexDataText, m_vertexDataTextWM );
        transform( m_vertexDataOutline, m_vertexDataOutlineWM );
    }

    std::uint32_t TextField::countRenderVertices_( const TVectorRenderVertex2D & _vertices ) const
    {
        std::uint64_t count = _vertices.size();

        // With no limit every vertex counts; otherwise four per allowed character, never more than
        // there are.
        if( m_maxCharCount != 0xFFFFFFFF )
        {
            count = std::min( count, std::uint64_t( m_maxCharCount ) * 4 );
        }

        return static_cast<std::uint32_t>(count);
    }

    void TextField::_render( const RenderViewportInterface * _viewport, const RenderCameraInterface * _camera )
    {
        // No text, nothing drawn, even when a font is loaded.
        if( m_textEntry == nullptr )
        {
            return;
        }

        RenderServiceInterface * renderService = Helper::getService<RenderServiceInterface>( m_serviceProvider );

        if( renderService == nullptr )
        {
            return;
        }

        // The outline quads are submitted before the text's; one updateVerticesWM_ call rebuilds
        // both vertex sets, so the text pass below finds them current.
        if( m_outline == true )
        {
            if( m_invalidateFont == true )
            {
                this->updateFont_();
            }

            if( m_materialOutline != nullptr )
            {
                if( m_invalidateVerticesWM == true )
                {
                    this->updateVerticesWM_();
                }

                std::uint32_t count = this->countRenderVertices_( m_vertexDataOutlineWM );

                if( count != 0 )
                {
                    renderService->addRenderQuad( _viewport, _camera, m_materialOutline, m_vertexDataOutlineWM.data(), count, nullptr );
                }
            }
        }

        if( m_invalidateFont == true )
        {
            this->updateFont_();
        }

        // No material means no font, or no service to make one, so nothing is drawn.
        if( m_materialFont == nullptr )
        {
            return;
        }

        if( m_invalidateVerticesWM == true )
        {
            this->updateVerticesWM_();
        }

        std::uint32_t count = this->countRenderVertices_( m_vertexDataTextWM );

        if( count != 0 )
        {
            renderService->addRenderQuad( _viewport, _camera, m_materialFont, m_vertexDataTextWM.data(), count, nullptr );
        }
    }
}
