/*
 * Feeds XML-like text to scanTextXml and records what its listener hears. Recorder turns each
 * onXmlElement call into one string, and Scan copies the text into a NUL-terminated buffer, runs
 * one scan and keeps the result and the stop pointer. The tests cover four things: which markup is
 * skipped, where a scan of markup that never ends stops, refusal of a text containing NUL, and how
 * attribute overflow and misplaced quotes are reported through TextXmlFlaws offsets.
 */
#include "Text/TextXmlScanner/TextXmlScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tavik
{
    namespace
    {
        // Every tag heard, as "name a=1 b=2" (with "+N" for attributes passed over, "!N" for a
        // tag malformed at byte N and "~N" for one read whole that is unusual from byte N).
        class Recorder
            : public TextXmlListener
        {
        public:
            void onXmlElement( const char * _name, const tessel::xml_attributes & _attributes, const TextXmlFlaws & _flaws ) override
            {
                std::string line = _name;

                // Only the first count entries of names and values are read, so attributes beyond
                // what the record holds appear only as the passedOver count.
                for( std::uint32_t index = 0; index != _attributes.count; ++index )
                {
                    line += std::string( " " ) + _attributes.names[index] + "=" + _attributes.values[index];
                }

                if( _flaws.passedOver != 0 )
                {
                    line += " +" + std::to_string( _flaws.passedOver );
                }

                if( _flaws.malformed == true )
                {
                    line += " !" + std::to_string( _flaws.malformedAt );
                }

                if( _flaws.unusual == true )
                {
                    line += " ~" + std::to_string( _flaws.unusualAt );
                }

                tags.push_back( line );
            }

            std::vector<std::string> tags;
        };

        struct Scan
        {
            std::vector<char> buffer;
            Recorder recorder;
            ETextXmlScan result;
            const char * stop = nullptr;

            // The size passed to the scanner leaves out the appended NUL, so the scan covers only
            // the text's bytes while a terminator still follows them in memory.
            explicit Scan( const std::string & _text )
                : buffer( _text.begin(), _text.end() )
            {
                buffer.push_back( '\0' );
                result = scanTextXml( buffer.data(), _text.size(), &recorder, &stop );
            }

            std::size_t stopOffset() const
            {
                // The offset is counted from the start of the buffer, so it is a byte position in
                // the original text.
                return static_cast<std::size_t>(stop - buffer.data());
            }
        };
    }

    TEST( TextXmlScanner, HearsStartTagsInFileOrderAndPassesOverTheRest )
    {
        Scan scan( "<?xml version=\"1.0\"?>\n<!DOCTYPE texts>\n<!-- <Text Key=\"hidden\"/> -->\n"
            "<Texts>\n  < Text Key=\"A\" Value=\"a &lt;b&gt;\"/>\n  <Text\n    Key=\"B\"\r\n\tValue=\"b\" >\n  </Text>\n"
            "<Empty/><Bare></Texts>" );

        EXPECT_EQ( TXS_DONE, scan.result );

        // The declaration, the doctype, the comment with its hidden tag and every closing tag give
        // nothing. The space in "< Text" and the tabs and CRLF between attributes are passed over.
        // "&lt;b&gt;" arrives decoded as "<b>".
        const std::vector<std::string> expected = {"Texts", "Text Key=A Value=a <b>", "Text Key=B Value=b", "Empty", "Bare"};
        EXPECT_EQ( expected, scan.recorder.tags );
    }

    TEST( TextXmlScanner, MarkupTheTextEndsInsideStopsTheScanAfterTheTagsBeforeIt )
    {
        struct Case
        {
            const char * text;
            ETextXmlScan result;
            std::size_t stop;
        };

        // Every stop is 4, the offset of the '<' that opens the unfinished markup just after
        // "<A/>". A quote left open to the end makes the tag unclosed, as does a lone '/' with no
        // '>'.
        const Case cases[] = {
            {"<A/><!-- never closed <B/>", TXS_UNCLOSED_COMMENT, 4},
            {"<A/><?xml <B/>", TXS_UNCLOSED_INSTRUCTION, 4},
            {"<A/></A", TXS_UNCLOSED_TAG, 4},
            {"<A/><B c=\"1\"", TXS_UNCLOSED_TAG, 4},
            {"<A/><B c=\"1 />", TXS_UNCLOSED_TAG, 4},
            {"<A/><B /", TXS_UNCLOSED_TAG, 4},
            {"<A/><!DOCTYPE", TXS_UNCLOSED_TAG, 4},
        };

        for( const Case & c : cases )
        {
            Scan scan( c.text );

            EXPECT_EQ( c.result, scan.result ) << c.text;
            EXPECT_EQ( c.stop, scan.stopOffset() ) << c.text;
            // In each case the complete tag before the unfinished markup is still heard exactly
            // once.
            EXPECT_EQ( std::vector<std::string>{"A"}, scan.recorder.tags ) << c.text;
        }

        EXPECT_STREQ( "comment", textXmlScanName( TXS_UNCLOSED_COMMENT ) );
        EXPECT_STREQ( "tag", textXmlScanName( TXS_UNCLOSED_TAG ) );
    }

    TEST( TextXmlScanner, ATextWithANulByteIsRefusedUnheard )
    {
        // What a file saved as UTF-16 looks like.
        Scan scan( std::string( "<\0T\0e\0x\0t\0/\0>\0", 14 ) );

        EXPECT_EQ( TXS_NUL_BYTE, scan.result );
        // The stop is at offset 1, the first NUL byte. Nothing is heard, not even the '<' tag that
        // begins before it.
        EXPECT_EQ( 1u, scan.stopOffset() );
        EXPECT_TRUE( scan.recorder.tags.empty() );
    }

    TEST( TextXmlScanner, ATagWithMoreAttributesThanTheRecordHoldsIsHeardWithTheCount )
    {
        std::string text = "<Text";
        for( int index = 0; index != 70; ++index )
        {
            text += " a" + std::to_string( index ) + "=\"" + std::to_string( index ) + "\"";
        }
        text += "/><Next/>";

        Scan scan( text );

        ASSERT_EQ( 2u, scan.recorder.tags.size() );
        // Of 70 attributes, a63 is the last one recorded and "+6" counts the rest. That is 70 - 6
        // = 64 kept, and the scan goes on to hear the next tag.
        EXPECT_NE( std::string::npos, scan.recorder.tags[0].find( " a63=63 +6" ) );
        EXPECT_EQ( "Next", scan.recorder.tags[1] );
    }

    TEST( TextXmlScanner, ATagWithAQuoteMissingOrAstrayIsHeardByNameAndTheScanGoesOnBehindItsOpening )
    {
        struct Case
        {
            const char * text;
            std::vector<std::string> tags;
        };

        // Offsets count bytes from the start of the text. In "<Text Key=\"K\" Value=\"v\" Font/>",
        // byte 24 is the 'F' of a name with no value. With the value left open, "a/><Text Key="
        // runs to the quote at 34, so the flaw is at byte 35 ('B'). The scan then resumes behind
        // the first tag's '<' and hears the inner tag at 24.
        const Case cases[] = {
            {"<A/><Text Key=\"K\" Value=\"Start Font=\"Main\"/><B/>", {"A", "Text !37", "B"}},
            {"<Text\"Key=\"K\" Value=\"v\"/>", {"Text\"Key=\"K\" !5"}},
            {"<Text Key=\"K\" Value=\"v\" Font/>", {"Text !24"}},
            // A closing quote missing hides the next tag inside the value; it is heard all the same.
            {"<Text Key=\"A\" Value=\"a/><Text Key=\"B\" Value=\"b\"/>", {"Text !35", "Text Key=B Value=b"}},
            {"<Text Key = \"K\"\n Value=\"v\" />", {"Text Key=K Value=v"}},
            // Read whole as the attribute scanner reads them, and told unusual: attributes run
            // together, a value without "=", text before the opening quote passed over. Offsets
            // count from the start of the text, a byte order mark included.
            {"\xEF\xBB\xBF<Text Key=\"K\"Value=\"v\"/>", {"Text Key=K Value=v ~16"}},
            {"<Text Key \"K\" Value=\"v\"/>", {"Text Key=K Value=v ~10"}},
            {"<Text Key=K \"K\" Value=\"v\"/>", {"Text Key=K Value=v ~10"}},
        };

        for( const Case & c : cases )
        {
            Scan scan( c.text );

            EXPECT_EQ( TXS_DONE, scan.result ) << c.text;
            EXPECT_EQ( c.tags, scan.recorder.tags ) << c.text;
        }
    }
}
