// The effect file reader: the header, the text's statements, and every way a file is refused.

#include "Host/Magic/MagicEffectFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    using magic::EffectFile;

    // Wraps _text in a header with EffectFile::make and reads the result, so the cases below need
    // only write the text. It returns read's result and leaves read's message in _error when one
    // is given.
    bool s_read( const std::string & _text, EffectFile & _effect, std::string * _error = nullptr )
    {
        const std::string file = EffectFile::make( _text );

        return _effect.read( file.data(), file.size(), _error );
    }

    TEST( MagicEffectFileTest, ReadsAtlasesFoldersEmittersAndTypes )
    {
        // The text covers each kind of statement: a comment and a blank line, and atlas names
        // holding a space. It has an emitter with all its settings and two types, one of them
        // unnamed, and a line ending in CR LF. Folders nest two deep and hold emitters, one of
        // whose names keeps brackets.
        const char * text =
            "# sparks\n"
            "atlas sparks.png\n"
            "atlas smoke sheet.png\n"
            "\n"
            "emitter Fountain\n"
            "  position 100 -200.5\n"
            "  background 10 20 110 220\n"
            "  scale 2\n"
            "  interval 250 1500\n"
            "  loop 1\n"
            "  step 10\n"
            "  area 40 8\n"
            "  type drop\n"
            "    atlas 1\n"
            "    frame 0 0.5 0.5 1\n"
            "    intensive 1\n"
            "    rate 120\n"
            "    life 300 900\n"
            "    speed 10 20\n"
            "    direction 45 30\n"
            "    size 4 12\n"
            "    color 0xFF102030 00FFFFFF\n"
            "    gravity 0 98\n"
            "  end\n"
            "  type\n"
            "  end\n"
            "end\r\n"
            "folder fire\n"
            "  emitter Spark[3]\n"
            "  end\n"
            "  folder deep\n"
            "    emitter Ember\n"
            "    end\n"
            "  end\n"
            "end\n";

        EffectFile effect;
        std::string error;
        ASSERT_TRUE( s_read( text, effect, &error ) ) << error;

        ASSERT_EQ( effect.atlases.size(), 2u );
        EXPECT_EQ( effect.atlases[1], "smoke sheet.png" );

        // Three folders: the top at index 0, then fire and deep in the order they open. The top's
        // entries are Fountain followed by the folder fire, and deep's parent is fire's index 1.
        ASSERT_EQ( effect.folders.size(), 3u );
        ASSERT_EQ( effect.folders[0].entries.size(), 2u );
        EXPECT_EQ( effect.folders[0].entries[0].type, MAGIC_ENTRY_EMITTER );
        EXPECT_EQ( effect.folders[0].entries[1].type, MAGIC_ENTRY_FOLDER );
        EXPECT_EQ( effect.folders[1].name, "fire" );
        EXPECT_EQ( effect.folders[2].name, "deep" );
        EXPECT_EQ( effect.folders[2].parent, 1u );

        // Emitters are numbered in file order across all folders: Fountain first, then Spark[3]
        // and Ember.
        ASSERT_EQ( effect.emitters.size(), 3u );
        EXPECT_EQ( effect.emitters[1]->name, "Spark[3]" );
        EXPECT_EQ( effect.emitters[2]->name, "Ember" );

        const magic::EmitterDesc & fountain = *effect.emitters[0];
        EXPECT_FLOAT_EQ( fountain.position.y, -200.5f );
        EXPECT_EQ( fountain.background.right, 110 );
        EXPECT_FLOAT_EQ( fountain.backgroundScale, 2.f );
        EXPECT_DOUBLE_EQ( fountain.interval1, 250.0 );
        EXPECT_DOUBLE_EQ( fountain.interval2, 1500.0 );
        EXPECT_TRUE( fountain.loop );
        EXPECT_DOUBLE_EQ( fountain.step, 10.0 );
        EXPECT_FLOAT_EQ( fountain.areaWidth, 40.f );
        ASSERT_EQ( fountain.types.size(), 2u );

        const magic::TypeDesc & drop = fountain.types[0];
        EXPECT_EQ( drop.name, "drop" );
        EXPECT_EQ( drop.atlas, 1 );
        EXPECT_FLOAT_EQ( drop.frame[3], 1.f );
        EXPECT_TRUE( drop.intensive );
        EXPECT_FLOAT_EQ( drop.lifeMax, 900.f );
        EXPECT_FLOAT_EQ( drop.spread, 30.f );
        // The first colour has a 0x prefix and the second has none; both read as AARRGGBB.
        EXPECT_EQ( drop.colorStart, 0xFF102030u );
        EXPECT_EQ( drop.colorEnd, 0x00FFFFFFu );
        EXPECT_FLOAT_EQ( drop.gravityY, 98.f );

        // An unnamed type keeps every default.
        const magic::TypeDesc & plain = fountain.types[1];
        // The unnamed type sets nothing, so it shows the type defaults: atlas 0, rate 10, equal
        // life bounds and opaque white.
        EXPECT_EQ( plain.atlas, 0 );
        EXPECT_FLOAT_EQ( plain.rate, 10.f );
        EXPECT_FLOAT_EQ( plain.lifeMin, plain.lifeMax );
        EXPECT_EQ( plain.colorStart, 0xFFFFFFFFu );

        // Defaults of an emitter that sets nothing.
        const magic::EmitterDesc & ember = *effect.emitters[2];
        EXPECT_FALSE( ember.loop );
        EXPECT_DOUBLE_EQ( ember.interval2, 1000.0 );
        EXPECT_FLOAT_EQ( ember.backgroundScale, 1.f );
        EXPECT_TRUE( ember.types.empty() );
    }

    TEST( MagicEffectFileTest, RefusesWhatIsNotAWellFormedEffectWithItsLine )
    {
        struct Case
        {
            const char * text;
            const char * error;
        };

        // A name one character past MAX_NAME_SIZE, and an emitter with one type more than
        // MAX_TYPES, so each text is just over its limit.
        const std::string longName( magic::MAX_NAME_SIZE + 1, 'n' );
        std::string manyTypes = "emitter E\n";
        for( std::uint32_t index = 0; index != magic::MAX_TYPES + 1; ++index )
        {
            manyTypes += "type\nend\n";
        }
        manyTypes += "end\n";
        const std::string withLongName = "atlas " + longName + "\n";
        // The control byte follows the name with no space, so it is part of the name.
        const std::string withControl = std::string( "emitter A\x01" ) + "\nend\n";
        // The 22-byte constructor keeps exactly the text up to "position 1 2", and then a lone
        // zero byte is appended before the newline. This text cannot go in the table below, whose
        // C strings would end at the zero.
        const std::string withZero = std::string( "emitter A\nposition 1 2", 22 ) + std::string( 1, '\0' ) + "\nend\n";

        // Each case pairs a text with the part of the message expected. Lines count from 1, and
        // the too-many-types case is matched without a line. Equal interval values and a life
        // minimum above its maximum are refused as well.
        const Case cases[] = {
            {"sparkle\n", "line 1: unknown word in a folder"},
            {"emitter A\n  rate 10\nend\n", "line 2: unknown word in an emitter"},
            {"emitter A\ntype\n  loop 1\nend\nend\n", "line 3: unknown word in a particle type"},
            {"emitter A\nposition 1\nend\n", "line 2: wrong number of values"},
            {"emitter A\nposition 1 x\nend\n", "line 2: not a number"},
            {"emitter A\nposition 1 nan\nend\n", "line 2: not a number"},
            {"emitter A\nstep 0\nend\n", "line 2: a number is out of range"},
            {"emitter A\ninterval 0 700000\nend\n", "line 2: a number is out of range"},
            {"emitter A\ninterval 500 500\nend\n", "line 2: interval 1 lies before interval 2"},
            {"emitter A\nbackground 10 0 0 10\nend\n", "line 2: a background runs left to right and top to bottom"},
            {"emitter A\nloop 2\nend\n", "line 2: a switch is 0 or 1"},
            {"emitter A\ntype\nlife 0\nend\nend\n", "line 3: a number is out of range"},
            {"emitter A\ntype\nlife 500 100\nend\nend\n", "line 3: a number is out of range"},
            {"emitter A\ntype\nspeed 1 2 3\nend\nend\n", "line 3: wrong number of values"},
            {"emitter A\ntype\ncolor FF00FF\nend\nend\n", "line 3: a colour is eight hex digits AARRGGBB"},
            {"emitter A\ntype\ncolor FF00FFGG\nend\nend\n", "line 3: a colour is eight hex digits AARRGGBB"},
            {"emitter A\ntype\natlas -1\nend\nend\n", "line 3: a number is out of range"},
            {"emitter A\ntype\natlas 1.5\nend\nend\n", "line 3: not a whole number"},
            {"emitter A\nend\nemitter A\nend\n", "line 3: an emitter of that name is here already"},
            {"folder F\nend\nfolder F\nend\n", "line 3: a folder of that name is here already"},
            {"folder ..\nend\n", "line 1: a folder name is neither '..' nor holds '/'"},
            {"folder a/b\nend\n", "line 1: a folder name is neither '..' nor holds '/'"},
            {"emitter\nend\n", "line 1: a name is missing"},
            {"end\n", "line 1: end without a block"},
            {"emitter A\nend 1\n", "line 2: wrong number of values"},
            {"folder F\nemitter A\n", "line 2: a block is not closed with end"},
            {withLongName.c_str(), "line 1: a name is too long"},
            {withControl.c_str(), "line 1: a name holds a control character"},
            {manyTypes.c_str(), "too many particle types"},
        };

        for( const Case & c : cases )
        {
            // Each case reads into a new EffectFile, so the emptiness checks below see only what
            // this read left.
            EffectFile effect;
            std::string error;

            EXPECT_FALSE( s_read( c.text, effect, &error ) ) << c.text;
            EXPECT_NE( error.find( c.error ), std::string::npos ) << c.text << " -> " << error;

            // A refused file leaves nothing half read.
            EXPECT_TRUE( effect.emitters.empty() );
            EXPECT_TRUE( effect.atlases.empty() );
        }

        // A zero byte inside the text is no number.
        const std::string zeroFile = EffectFile::make( withZero );
        EffectFile effect;
        std::string error;
        // Read directly so that the whole message can be compared, not just a part of it.
        EXPECT_FALSE( effect.read( zeroFile.data(), zeroFile.size(), &error ) );
        EXPECT_EQ( error, "line 2: not a number" );
    }

    TEST( MagicEffectFileTest, TheHeaderCarriesTheSizeAndNothingBeyondItIsRead )
    {
        const std::string file = EffectFile::make( "emitter A\nend\n" );

        // The declared size counts the whole file, header included, which for make's output is its
        // full length.
        EXPECT_EQ( EffectFile::declaredSize( file.data(), file.size() ), file.size() );
        // Fewer bytes than a header, or no bytes at all, give 0 rather than a size.
        EXPECT_EQ( EffectFile::declaredSize( file.data(), MAGIC_FILE_HEADER_SIZE - 1 ), 0u );
        EXPECT_EQ( EffectFile::declaredSize( nullptr, 100 ), 0u );

        EffectFile effect;
        std::string error;

        // Bytes after the declared text are not the effect's: garbage there changes nothing.
        const std::string padded = file + "garbage that is not an effect";
        // The same EffectFile is used for every read below, and each read result is checked on its
        // own.
        EXPECT_TRUE( effect.read( padded.data(), padded.size(), &error ) ) << error;
        EXPECT_EQ( effect.emitters.size(), 1u );

        // Fewer bytes than the header declares.
        EXPECT_FALSE( effect.read( file.data(), file.size() - 1, &error ) );
        EXPECT_NE( error.find( "fewer bytes than it declares" ), std::string::npos );

        std::string wrongMagic = file;
        // Changing byte 3 of the leading header bytes makes read refuse the file.
        wrongMagic[3] = '2';
        EXPECT_FALSE( effect.read( wrongMagic.data(), wrongMagic.size(), &error ) );

        std::string wrongVersion = file;
        // Byte 4 holds the version, as the exact message for the value 2 shows.
        wrongVersion[4] = 2;
        EXPECT_FALSE( effect.read( wrongVersion.data(), wrongVersion.size(), &error ) );
        EXPECT_EQ( error, "effect file version 2 is not 1" );

        // A length past the largest text is no header at all.
        std::string huge = file;
        huge[11] = static_cast<char>(0x7F);
        EXPECT_EQ( EffectFile::declaredSize( huge.data(), huge.size() ), 0u );

        // An empty text is an effect without emitters.
        const std::string empty = EffectFile::make( "" );
        // This read follows the failures above on the same object, and the result is still one top
        // folder and no emitters.
        EXPECT_TRUE( effect.read( empty.data(), empty.size(), &error ) );
        EXPECT_TRUE( effect.emitters.empty() );
        EXPECT_EQ( effect.folders.size(), 1u );
    }
}
