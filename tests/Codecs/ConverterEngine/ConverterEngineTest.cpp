// The converter service over a real folder, whose file times decide when a converter runs.

#include "Support/TestServices.h"
#include "Codecs/ConverterEngine/ConverterEngine.h"

#include "Interface/File/FileServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"

#include "Support/Codecs/CodecsEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // One folder per process under the system temp directory, named with a random number so that
    // separate runs do not share files. The function-local static builds it once, on first use,
    // which also makes it ready for s_applicationFolder during static initialization.
    const std::filesystem::path & s_folder()
    {
        static const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("dovaline-converter-" + std::to_string( std::random_device()() ));

        return folder;
    }

    // Runs during static initialization, before any test, pointing the environment's application
    // folder into the temporary folder with a trailing slash. The bool exists only to make the
    // call.
    const bool s_applicationFolder = CodecsEnvironment::setApplicationFolder( s_folder().string() + "/" );

    // The folder is made when tests run and goes when they end: a program that only lists its
    // tests leaves nothing behind.
    class ConverterFolder
        : public ::testing::Environment
    {
    public:
        void SetUp() override
        {
            // movies holds the main input. v1.2 has a dot in its folder name, which the
            // output-name cases rely on.
            std::filesystem::create_directories( s_folder() / "movies" );
            std::filesystem::create_directories( s_folder() / "v1.2" );
        }

        void TearDown() override
        {
            // The error_code overload does not throw, so a failed cleanup cannot fail the run.
            std::error_code ignored;
            std::filesystem::remove_all( s_folder(), ignored );
        }
    };

    ::testing::Environment * const s_environment = ::testing::AddGlobalTestEnvironment( new ConverterFolder() );

    // What the converters of one test did and are to answer.
    struct ConverterScript
    {
        // Answer for initialize; false makes the engine report that it can't create the converter.
        bool initialize = true;
        // Answer for validateVersion on an existing output; false makes the engine convert even
        // when the output is newer.
        bool valid = true;
        // Result of convert; false makes the engine's whole call fail.
        bool convert = true;
        // Counts convert calls, so a test can tell a reused output from a fresh conversion.
        int conversions = 0;
        // Copy of the last options the engine set, so file names can be checked after the call
        // returns.
        ConverterOptions options;
    };

    // Keeps a raw pointer to a script owned by the test or the fixture; the script must outlive
    // every converter made from it.
    class ScriptedConverter
        : public ConverterInterface
    {
    public:
        // The extension includes its dot, giving outputs like movies/intro.aek.
        explicit ScriptedConverter( ConverterScript * _script )
            : m_script( _script )
            , m_ext( ".aek" )
        {
        }

    public:
        bool initialize() override
        {
            return m_script->initialize;
        }

        void setOptions( ConverterOptions * _options ) override
        {
            // Copied rather than kept by pointer, so the values stay readable without relying on
            // the engine's object.
            m_script->options = *_options;
        }

        const std::string & getConvertExt() const override
        {
            return m_ext;
        }

        bool validateVersion( const InputStreamInterfacePtr & _stream ) const override
        {
            // A null stream counts as invalid whatever the script says.
            return _stream != nullptr && m_script->valid;
        }

        bool convert() override
        {
            // Counted before the result, so failed conversions are counted as well.
            ++m_script->conversions;

            return m_script->convert;
        }

    protected:
        ConverterScript * m_script;
        std::string m_ext;
    };

    class ScriptedConverterFactory
        : public ConverterFactoryInterface
    {
    public:
        // With _creates false, createConverter returns null, so the engine's handling of a factory
        // that makes nothing can be tested.
        explicit ScriptedConverterFactory( ConverterScript * _script, bool _creates = true )
            : m_script( _script )
            , m_creates( _creates )
        {
        }

        ConverterInterfacePtr createConverter() override
        {
            if( m_creates == false )
            {
                return nullptr;
            }

            return ConverterInterfacePtr( new FactorableUnique<ScriptedConverter>( m_script ) );
        }

    protected:
        ConverterScript * m_script;
        bool m_creates;
    };

    // Writes the path itself as content, so files are never empty. It then sets the modification
    // time explicitly, so tests choose which file is newer without waiting.
    void s_write( const std::string & _path, std::filesystem::file_time_type _time )
    {
        std::ofstream( s_folder() / _path ) << _path;
        std::filesystem::last_write_time( s_folder() / _path, _time );
    }

    class ConverterEngineTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Touching the provider first means whatever it sets up happens before the logger is
            // cleared.
            CodecsEnvironment::provider();
            TestServices::get().logger().clear();

            engine.setServiceProvider( CodecsEnvironment::provider() );
            // Every test starts with xmlToAekMovie bound to the fixture's script.
            engine.registerConverter( CodecsEnvironment::cs( "xmlToAekMovie" ), &factory );

            // Removes any output an earlier test left, so each test starts without a converted
            // file. remove returns false for a missing file rather than throwing.
            std::filesystem::remove( s_folder() / "movies/intro.aek" );
        }

        // Defaults to the fixture's converter and an empty pak name; _out is the engine's
        // output-path argument.
        bool convert( const char * _input, tessel::const_string & _out, const char * _converter = "xmlToAekMovie", const char * _pak = "" )
        {
            return engine.convert( CodecsEnvironment::cs( _converter ), CodecsEnvironment::cs( _pak ), CodecsEnvironment::cs( _input ), _out );
        }

        ConverterScript script;
        ScriptedConverterFactory factory{&script};
        ConverterEngine engine;
        // Captured once per fixture, so input and output times are set relative to the same
        // instant.
        const std::filesystem::file_time_type now = std::filesystem::file_time_type::clock::now();
    };
}

TEST_F( ConverterEngineTest, OutputNamesTakeTheConverterExtension )
{
    struct Case
    {
        const char * input;
        const char * output;
    };

    // A dot in a folder name is no extension.
    const Case cases[] = {
        {"movies/intro.xml", "movies/intro.aek"},
        {"data/raw", "data/raw.aek"},
        {"v1.2/raw", "v1.2/raw.aek"},
        {"v1.2/a.b.xml", "v1.2/a.b.aek"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.input );

        // Creates folders such as data that the fixture's environment does not make.
        std::filesystem::create_directories( (s_folder() / c.input).parent_path() );
        s_write( c.input, now );

        tessel::const_string out;
        // The scripted converter writes no file, so each case reaches a real conversion.
        EXPECT_TRUE( this->convert( c.input, out ) );
        EXPECT_STREQ( out.c_str(), c.output );
        EXPECT_STREQ( script.options.outputFileName.c_str(), c.output );
        EXPECT_STREQ( script.options.inputFileName.c_str(), c.input );
        EXPECT_TRUE( script.options.params.empty() );
    }

    // One conversion per case: no output existed to reuse.
    EXPECT_EQ( script.conversions, 4 );
}

TEST_F( ConverterEngineTest, ExistingOutputsAreReusedWhileCurrent )
{
    struct Case
    {
        const char * name;
        std::chrono::seconds outputAge;
        bool valid;
        bool convert;
        bool result;
        int conversions;
        const char * message;
    };

    // outputAge is how much older the output is than the input. At 0 or a negative age the output
    // is reused when valid. A positive age forces a conversion. A rejected version converts anyway
    // and logs, and if that conversion fails the whole call fails.
    const Case cases[] = {
        {"same time, accepted", std::chrono::seconds( 0 ), true, true, true, 0, ""},
        {"newer, accepted", std::chrono::seconds( -5 ), true, true, true, 0, ""},
        {"older", std::chrono::seconds( 1 ), true, true, true, 1, ""},
        {"newer, version rejected", std::chrono::seconds( -5 ), false, true, true, 1, "ConverterEngine::convert invalid version 'movies/intro.aek'"},
        {"rejected and the conversion fails", std::chrono::seconds( -5 ), false, false, false, 1, "ConverterEngine::convert can't convert 'xmlToAekMovie'"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.name );
        TestServices::get().logger().clear();

        script.conversions = 0;
        script.valid = c.valid;
        script.convert = c.convert;

        s_write( "movies/intro.xml", now );
        // now - (-5 s) stamps the output 5 seconds after the input, making it the newer file.
        s_write( "movies/intro.aek", now - c.outputAge );

        // The output path is set only when the call succeeds.
        tessel::const_string out = CodecsEnvironment::cs( "untouched" );
        EXPECT_EQ( this->convert( "movies/intro.xml", out ), c.result );
        EXPECT_STREQ( out.c_str(), c.result == true ? "movies/intro.aek" : "untouched" );
        EXPECT_EQ( script.conversions, c.conversions );
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) );
    }
}

TEST_F( ConverterEngineTest, RefusalsLeaveTheOutputPathAlone )
{
    ConverterScript failing;
    // Makes initialize fail for every converter built from this script.
    failing.initialize = false;
    ScriptedConverterFactory failingFactory( &failing );
    // Shares the failing script but never builds a converter, so the engine gets null from the
    // factory.
    ScriptedConverterFactory nullFactory( &failing, false );

    engine.registerConverter( CodecsEnvironment::cs( "failsInit" ), &failingFactory );
    engine.registerConverter( CodecsEnvironment::cs( "makesNothing" ), &nullFactory );

    s_write( "movies/intro.xml", now );

    struct Case
    {
        const char * converter;
        const char * pak;
        std::string input;
        const char * message;
    };

    // A missing converter, a failed initialize and a null factory result all log the same message.
    // An unknown pak name, an empty input, a missing input and a 260-character path each log their
    // own.
    const Case cases[] = {
        {"noSuchConverter", "", "movies/intro.xml", "ConverterEngine::convert: can't create converter 'noSuchConverter'"},
        {"failsInit", "", "movies/intro.xml", "ConverterEngine::convert: can't create converter 'failsInit'"},
        {"makesNothing", "", "movies/intro.xml", "ConverterEngine::convert: can't create converter 'makesNothing'"},
        {"xmlToAekMovie", "NoSuchPak", "movies/intro.xml", "ConverterEngine::convert: can't get file system 'NoSuchPak' for converter 'xmlToAekMovie'"},
        {"xmlToAekMovie", "", "", "ConverterEngine::convert input file is empty"},
        {"xmlToAekMovie", "", "movies/missing.xml", "ConverterEngine::convert: input file 'movies/missing.xml' not found"},
        {"xmlToAekMovie", "", std::string( 260, 'a' ), "ConverterEngine::convert input path too long"},
    };

    for( const Case & c : cases )
    {
        SCOPED_TRACE( c.message );
        TestServices::get().logger().clear();

        tessel::const_string out = CodecsEnvironment::cs( "untouched" );
        EXPECT_FALSE( this->convert( c.input.c_str(), out, c.converter, c.pak ) );
        EXPECT_STREQ( out.c_str(), "untouched" );
        EXPECT_TRUE( TestServices::get().logger().contains( c.message ) );
    }

    // The fixture's script never ran, so no refusal reached the conversion step.
    EXPECT_EQ( script.conversions, 0 );
}

TEST_F( ConverterEngineTest, RegistrationKeepsTheFirstFactory )
{
    ConverterScript second;
    ScriptedConverterFactory secondFactory( &second );

    // Registering a taken name again is ignored, while the fresh names aaa and zzz are accepted.
    engine.registerConverter( CodecsEnvironment::cs( "xmlToAekMovie" ), &secondFactory );
    engine.registerConverter( CodecsEnvironment::cs( "aaa" ), &secondFactory );
    engine.registerConverter( CodecsEnvironment::cs( "zzz" ), &secondFactory );

    s_write( "movies/intro.xml", now );

    tessel::const_string out;
    EXPECT_TRUE( this->convert( "movies/intro.xml", out ) );
    // The conversion ran through the first factory's script, not the second's.
    EXPECT_EQ( script.conversions, 1 );
    EXPECT_EQ( second.conversions, 0 );

    EXPECT_NE( engine.createConverter( CodecsEnvironment::cs( "aaa" ) ), nullptr );
    EXPECT_NE( engine.createConverter( CodecsEnvironment::cs( "zzz" ) ), nullptr );

    engine.unregisterConverter( CodecsEnvironment::cs( "xmlToAekMovie" ) );
    // Unregistering a name never registered is ignored.
    engine.unregisterConverter( CodecsEnvironment::cs( "notThere" ) );
    EXPECT_EQ( engine.createConverter( CodecsEnvironment::cs( "xmlToAekMovie" ) ), nullptr );
    // Unregistering one name leaves the others in place.
    EXPECT_NE( engine.createConverter( CodecsEnvironment::cs( "zzz" ) ), nullptr );
}
