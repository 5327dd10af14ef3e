/*
 * Checks the data service, which turns an input stream into loaded data through the dataflow
 * registered for a type name. The test dataflow reads the whole stream as text and refuses text
 * that starts with '!'. It also counts destroyed data objects, so a refused load can be seen to
 * release its object. The fixture registers one dataflow under txtData before each test and
 * unregisters it afterwards.
 */
#include "Interface/Data/DataServiceInterface.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stream/MemoryInput.h"

#include "Support/Codecs/CodecsEnvironment.h"
#include "Support/TestServices.h"

#include <gtest/gtest.h>

using namespace Tavik;
using namespace DovalineTest;

namespace
{
    // The destroyed counter must be set before destruction; the dataflow's create does this.
    class TextData
        : public DataInterface
    {
    public:
        ~TextData() override
        {
            // The counter lives in the dataflow, which the fixture keeps alive longer than any
            // data in these tests.
            ++*destroyed;
        }

    public:
        std::string text;
        int * destroyed = nullptr;
    };

    // Loads a stream as text; refuses a stream that starts with '!'.
    class TextDataflow
        : public DataflowInterface
    {
    public:
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override
        {
            m_serviceProvider = _serviceProvider;
        }

        ServiceProviderInterface * getServiceProvider() const override
        {
            return m_serviceProvider;
        }

        bool initialize() override
        {
            return true;
        }

        DataInterfacePtr create() override
        {
            TextData * data = new FactorableUnique<TextData>();
            data->destroyed = &destroyed;

            return DataInterfacePtr( data );
        }

        bool load( const DataInterfacePtr & _data, const InputStreamInterfacePtr & _stream ) override
        {
            std::string text( _stream->size(), '\0' );
            _stream->read( &text[0], _stream->size() );

            // Text is stored before the check, so refused data is already filled when the service
            // must drop it.
            static_cast<TextData *>(_data.get())->text = text;

            // An empty stream counts as a successful load.
            return text.empty() == true || text[0] != '!';
        }

    public:
        int destroyed = 0;

    protected:
        ServiceProviderInterface * m_serviceProvider = nullptr;
    };

    InputStreamInterfacePtr s_stream( const std::string & _text )
    {
        MemoryInput * input = new FactorableUnique<MemoryInput>();
        // setMemory takes a 32-bit size, hence the cast.
        input->setMemory( _text.data(), static_cast<std::uint32_t>(_text.size()) );

        return InputStreamInterfacePtr( input );
    }

    class DataManagerTest
        : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_dataService = Helper::getService<DataServiceInterface>( CodecsEnvironment::provider() );

            // Held through an intrusive pointer so the test can still read its destroyed counter
            // after the service releases the data.
            m_first = new FactorableUnique<TextDataflow>();
            m_dataService->registerDataflow( CodecsEnvironment::cs( "txtData" ), m_first );

            TestServices::get().logger().clear();
        }

        void TearDown() override
        {
            // Runs after every test, so the next SetUp can register txtData again.
            m_dataService->unregisterDataflow( CodecsEnvironment::cs( "txtData" ) );
        }

    protected:
        DataServiceInterface * m_dataService;
        tessel::intrusive_ptr<TextDataflow> m_first;
    };
}

TEST_F( DataManagerTest, AStreamBecomesDataThroughItsTypesDataflow )
{
    DataInterfacePtr data = m_dataService->dataflow( CodecsEnvironment::cs( "txtData" ), s_stream( "frames" ) );

    ASSERT_NE( data, nullptr );
    EXPECT_EQ( static_cast<TextData *>(data.get())->text, "frames" );
    // A count of 1 means the returned pointer is the only holder once the call returns.
    EXPECT_EQ( data->getReference(), 1u );
    EXPECT_EQ( TestServices::get().logger().text(), "" );
}

TEST_F( DataManagerTest, AFailedLoadDropsTheHalfFilledData )
{
    EXPECT_EQ( m_dataService->dataflow( CodecsEnvironment::cs( "txtData" ), s_stream( "!broken" ) ), nullptr );
    // The refused data was destroyed exactly once.
    EXPECT_EQ( m_first->destroyed, 1 );
    EXPECT_EQ( TestServices::get().logger().text(), "DataManager::dataflow 'txtData' invalid load data\n" );
}

TEST_F( DataManagerTest, UnknownTypesAndTheFirstRegistration )
{
    EXPECT_EQ( m_dataService->dataflow( CodecsEnvironment::cs( "aekMovie" ), s_stream( "x" ) ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "DataManager::dataflow 'aekMovie' don't register\n" );

    TestServices::get().logger().clear();
    EXPECT_EQ( m_dataService->getDataflow( CodecsEnvironment::cs( "aekMovie" ) ), nullptr );
    EXPECT_EQ( TestServices::get().logger().text(), "DataManager::getDataflow 'aekMovie' don't register\n" );

    DataflowInterfacePtr second = new FactorableUnique<TextDataflow>();
    m_dataService->registerDataflow( CodecsEnvironment::cs( "txtData" ), second );
    // The second registration for txtData is ignored: the lookup still finds the fixture's
    // dataflow.
    EXPECT_EQ( m_dataService->getDataflow( CodecsEnvironment::cs( "txtData" ) ), m_first );

    // Forgetting a type that was never there is silent.
    TestServices::get().logger().clear();
    m_dataService->unregisterDataflow( CodecsEnvironment::cs( "never" ) );
    // Unregistering an unknown type logs nothing.
    EXPECT_EQ( TestServices::get().logger().text(), "" );
}
