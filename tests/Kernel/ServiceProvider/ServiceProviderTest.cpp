/*
 * Checks the service provider's fixed table of named services, and the helper that caches lookups
 * per interface type. A non-null service registers under a name of at most 63 characters; the
 * provider reuses the entry of the same name or a freed one, and hands itself to the service
 * through setServiceProvider. Lookups match the whole name exactly, and unregistering frees the
 * entry. throwException logs through a service registered as "LogService" when one is present, and
 * throws a ServiceException in every case tested. Helper::getService keeps the first non-null
 * answer for each interface type and asks no provider after that.
 */
#include "Kernel/ServiceProvider/ServiceProvider.h"
#include "Kernel/ServiceProvider/ServiceBase.h"
#include "Kernel/ServiceProvider/ServiceCreator.h"
#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Log/LogEngine.h"
#include "Interface/Kernel/ServiceException.h"

#include "Support/TestLogger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace Tavik;

    // Counts how often the provider hands itself over.
    class ProbeService
        : public ServiceBase<ServiceInterface>
    {
    public:
        // Counts the call, then lets the base store the provider so getServiceProvider reflects
        // it.
        void setServiceProvider( ServiceProviderInterface * _serviceProvider ) override
        {
            ++providerCalls;
            ServiceBase<ServiceInterface>::setServiceProvider( _serviceProvider );
        }

        std::uint32_t providerCalls = 0;
    };

    // A name made of _length copies of one character, e.g. nameOf(3) is "nnn".
    std::string nameOf( std::size_t _length, char _fill = 'n' )
    {
        return std::string( _length, _fill );
    }

    // Distinct names for filling the table, e.g. "Service0" to "Service63".
    std::string indexedName( std::uint32_t _index )
    {
        return "Service" + std::to_string( _index );
    }

    TEST( ServiceProvider, RegistersFindsAndUnregistersByExactName )
    {
        ServiceProvider provider;
        ProbeService a;
        ProbeService b;

        // An empty provider answers both queries without failing.
        EXPECT_FALSE( provider.hasService( "A" ) );
        EXPECT_EQ( provider.getService( "A" ), nullptr );

        ASSERT_TRUE( provider.registerService( "A", &a ) );
        ASSERT_TRUE( provider.registerService( "B", &b ) );
        // Registration calls setServiceProvider exactly once, passing the provider itself.
        EXPECT_EQ( a.providerCalls, 1u );
        EXPECT_EQ( a.getServiceProvider(), &provider );

        EXPECT_TRUE( provider.hasService( "A" ) );
        EXPECT_EQ( provider.getService( "A" ), &a );
        EXPECT_EQ( provider.getService( "B" ), &b );
        // "a" and "AB" show matching is case-sensitive and not by prefix; empty and null names
        // find nothing.
        EXPECT_EQ( provider.getService( "a" ), nullptr );
        EXPECT_EQ( provider.getService( "AB" ), nullptr );
        EXPECT_EQ( provider.getService( "" ), nullptr );
        EXPECT_EQ( provider.getService( nullptr ), nullptr );

        EXPECT_TRUE( provider.unregisterService( "A" ) );
        EXPECT_FALSE( provider.hasService( "A" ) );
        EXPECT_EQ( provider.getService( "B" ), &b );
        // A second unregister of the same name fails, as do a name never registered and null.
        EXPECT_FALSE( provider.unregisterService( "A" ) );
        EXPECT_FALSE( provider.unregisterService( "Missing" ) );
        EXPECT_FALSE( provider.unregisterService( nullptr ) );
    }

    TEST( ServiceProvider, NullServiceOrNameIsRefusedAndNothingIsCalled )
    {
        ServiceProvider provider;
        ProbeService a;

        // Both refusals happen before the service hears of the provider, so providerCalls stays
        // zero.
        EXPECT_FALSE( provider.registerService( "A", nullptr ) );
        EXPECT_FALSE( provider.registerService( nullptr, &a ) );
        EXPECT_FALSE( provider.hasService( "A" ) );
        EXPECT_EQ( a.providerCalls, 0u );
    }

    TEST( ServiceProvider, NamesUpTo63CharactersRegisterLongerOnesAreRefusedWhole )
    {
        struct Case
        {
            std::size_t length;
            bool accepted;
        };

        // 63 is the longest accepted length; 64 and longer are refused outright.
        const Case cases[] = {{1, true}, {62, true}, {63, true}, {64, false}, {65, false}, {300, false}};

        for( const Case & c : cases )
        {
            SCOPED_TRACE( c.length );

            ServiceProvider provider;
            ProbeService service;
            std::string name = nameOf( c.length );

            EXPECT_EQ( provider.registerService( name.c_str(), &service ), c.accepted );
            EXPECT_EQ( provider.hasService( name.c_str() ), c.accepted );
            EXPECT_EQ( service.providerCalls, c.accepted ? 1u : 0u );

            // A refused name must not have been cut down to something that answers lookups.
            if( c.accepted == false )
            {
                EXPECT_FALSE( provider.hasService( name.substr( 0, 63 ).c_str() ) );
            }
        }
    }

    TEST( ServiceProvider, HoldsSixtyFourServicesAndReusesEmptiedEntries )
    {
        ServiceProvider provider;
        // Two more services than the table holds: index 64 for the overflow attempt, and 65 for a
        // second attempt after a freed entry is reused.
        std::vector<ProbeService> services( ServiceProvider::MAX_SERVICES + 2 );

        for( std::uint32_t index = 0; index != ServiceProvider::MAX_SERVICES; ++index )
        {
            ASSERT_TRUE( provider.registerService( indexedName( index ).c_str(), &services[index] ) );
        }

        // The 65th registration is refused without calling setServiceProvider.
        EXPECT_FALSE( provider.registerService( "Overflow", &services[64] ) );
        EXPECT_FALSE( provider.hasService( "Overflow" ) );
        EXPECT_EQ( services[64].providerCalls, 0u );

        for( std::uint32_t index = 0; index != ServiceProvider::MAX_SERVICES; ++index )
        {
            EXPECT_EQ( provider.getService( indexedName( index ).c_str() ), &services[index] );
        }

        // Freeing Service10 makes room for exactly one more: "Overflow" takes it and "Second" is
        // refused.
        ASSERT_TRUE( provider.unregisterService( indexedName( 10 ).c_str() ) );
        EXPECT_TRUE( provider.registerService( "Overflow", &services[64] ) );
        EXPECT_FALSE( provider.registerService( "Second", &services[65] ) );
        EXPECT_EQ( provider.getService( "Overflow" ), &services[64] );
    }

    TEST( ServiceProvider, SecondRegistrationUnderANameReplacesTheServiceInItsEntry )
    {
        ServiceProvider provider;
        ProbeService first;
        ProbeService other;
        ProbeService second;

        ASSERT_TRUE( provider.registerService( "A", &first ) );
        ASSERT_TRUE( provider.registerService( "B", &other ) );
        // Registering "A" again replaces first with second and calls setServiceProvider on the new
        // service.
        EXPECT_TRUE( provider.registerService( "A", &second ) );

        EXPECT_EQ( provider.getService( "A" ), &second );
        EXPECT_EQ( provider.getService( "B" ), &other );
        EXPECT_EQ( second.providerCalls, 1u );
        EXPECT_EQ( second.getServiceProvider(), &provider );

        // No second entry was made: once unregistered, the name is gone.
        EXPECT_TRUE( provider.unregisterService( "A" ) );
        EXPECT_FALSE( provider.hasService( "A" ) );

        // Replacing in a full table needs no free entry.
        ServiceProvider full;
        std::vector<ProbeService> services( ServiceProvider::MAX_SERVICES + 1 );
        for( std::uint32_t index = 0; index != ServiceProvider::MAX_SERVICES; ++index )
        {
            ASSERT_TRUE( full.registerService( indexedName( index ).c_str(), &services[index] ) );
        }
        // Service7 is replaced although all 64 entries are in use.
        EXPECT_TRUE( full.registerService( indexedName( 7 ).c_str(), &services[64] ) );
        EXPECT_EQ( full.getService( indexedName( 7 ).c_str() ), &services[64] );
    }

    TEST( ServiceProvider, UnregisterReachesEntriesBehindAnEmptiedOne )
    {
        ServiceProvider provider;
        ProbeService a;
        ProbeService b;
        ProbeService c;
        ProbeService d;

        ASSERT_TRUE( provider.registerService( "A", &a ) );
        ASSERT_TRUE( provider.registerService( "B", &b ) );
        ASSERT_TRUE( provider.registerService( "C", &c ) );

        // Freeing B leaves an empty entry between A and C, and C must still be found and freed
        // behind it.
        EXPECT_TRUE( provider.unregisterService( "B" ) );
        EXPECT_TRUE( provider.unregisterService( "C" ) );
        EXPECT_FALSE( provider.hasService( "C" ) );
        EXPECT_EQ( provider.getService( "A" ), &a );

        // D may take a freed entry; after A is freed, D is still reached.
        EXPECT_TRUE( provider.registerService( "D", &d ) );
        EXPECT_TRUE( provider.unregisterService( "A" ) );
        EXPECT_EQ( provider.getService( "D" ), &d );
        EXPECT_TRUE( provider.unregisterService( "D" ) );
        EXPECT_FALSE( provider.hasService( "D" ) );
    }

    TEST( ServiceProvider, RegistrationsLogNothingEvenWithALogServicePresent )
    {
        ServiceProvider provider;
        LogEngine logEngine;
        TestLogger logger;
        std::vector<ProbeService> services( ServiceProvider::MAX_SERVICES + 1 );

        // The log engine sits under "LogService", so any logging by the provider would reach the
        // logger.
        ASSERT_TRUE( provider.registerService( "LogService", &logEngine ) );
        ASSERT_TRUE( logEngine.registerLogger( &logger ) );
        ASSERT_TRUE( provider.registerService( "A", &services[0] ) );

        // A replacement, a null service, an over-long name and a full table.
        EXPECT_TRUE( provider.registerService( "A", &services[1] ) );
        EXPECT_FALSE( provider.registerService( "B", nullptr ) );
        EXPECT_FALSE( provider.registerService( nameOf( 64 ).c_str(), &services[2] ) );
        for( std::uint32_t index = 2; index != ServiceProvider::MAX_SERVICES; ++index )
        {
            ASSERT_TRUE( provider.registerService( indexedName( index ).c_str(), &services[index] ) );
        }
        EXPECT_FALSE( provider.registerService( "Overflow", &services[64] ) );

        // None of the accepted or refused registrations above produced a log entry.
        EXPECT_TRUE( logger.entries().empty() );

        logEngine.unregisterLogger( &logger );
    }

    TEST( ServiceProvider, ThrowExceptionLogsThroughTheLogServiceAndThrows )
    {
        ServiceProvider provider;
        LogEngine logEngine;
        TestLogger logger;

        ASSERT_TRUE( provider.registerService( "LogService", &logEngine ) );
        ASSERT_TRUE( logEngine.registerLogger( &logger ) );

        // The service's own threshold is not asked: only the logger's.
        logEngine.setVerboseLevel( static_cast<EMessageLevel>(0) );

        try
        {
            // Raises with a name, a message, a file and a line; the FAIL runs only if the call
            // returns.
            provider.throwException( "RenderService", "device lost", "RenderEngine.cpp", 42 );
            FAIL() << "throwException returned";
        }
        catch( const ServiceException & e )
        {
            EXPECT_STREQ( e.name, "RenderService" );
            EXPECT_STREQ( e.message, "device lost" );
            EXPECT_STREQ( e.file, "RenderEngine.cpp" );
            EXPECT_EQ( e.line, 42u );
        }

        ASSERT_EQ( logger.entries().size(), 1u );
        EXPECT_EQ( logger.entries()[0].level, LM_ERROR );
        EXPECT_EQ( logger.entries()[0].flag, 0u );
        EXPECT_EQ( logger.entries()[0].text, "ServiceProvider::throwException 'RenderService' throw 'device lost'\nfile: RenderEngine.cpp (42)" );
        // The engine counts the error although its own verbose level is zero.
        EXPECT_EQ( logEngine.getCountMessage( LM_ERROR ), 1u );

        logEngine.unregisterLogger( &logger );
    }

    TEST( ServiceProvider, ThrowExceptionWithoutLogServiceStillThrows )
    {
        ServiceProvider provider;
        // With no log service nothing is logged, but the throw still happens.
        EXPECT_THROW( provider.throwException( "X", "Y", "Z", 1 ), ServiceException );
    }

    TEST( ServiceProvider, CreatorsFollowTheConvention )
    {
        // Both creators refuse a null out pointer.
        EXPECT_FALSE( serviceCreateServiceProvider( nullptr ) );
        EXPECT_FALSE( serviceCreateLogService( nullptr ) );

        ServiceProviderInterface * provider = nullptr;
        ASSERT_TRUE( serviceCreateServiceProvider( &provider ) );
        ASSERT_NE( provider, nullptr );
        EXPECT_FALSE( provider->hasService( "LogService" ) );

        LogServiceInterface * logService = nullptr;
        ASSERT_TRUE( serviceCreateLogService( &logService ) );
        ASSERT_NE( logService, nullptr );
        // A new log service has no provider until it is registered.
        EXPECT_EQ( logService->getServiceProvider(), nullptr );

        // Creating neither registers nor initialises.
        EXPECT_FALSE( provider->hasService( "LogService" ) );
        ASSERT_TRUE( provider->registerService( "LogService", logService ) );
        EXPECT_EQ( logService->getServiceProvider(), provider );

        // Each destroy function is called once on its object; both also accept null below.
        serviceDestroyLogService( logService );
        serviceDestroyServiceProvider( provider );
        serviceDestroyLogService( nullptr );
        serviceDestroyServiceProvider( nullptr );
    }

    // Two service types of their own, so that their caches start empty in this program.
    class FirstLookupInterface
        : public ServiceInterface
    {
        // Gives the interface the static name it is registered under through getStaticServiceName.
        SERVICE_DECLARE( "ServiceProviderTest.FirstLookup" )
    };

    class SecondLookupInterface
        : public ServiceInterface
    {
        SERVICE_DECLARE( "ServiceProviderTest.SecondLookup" )
    };

    class FirstLookup
        : public ServiceBase<FirstLookupInterface>
    {
    };

    class SecondLookup
        : public ServiceBase<SecondLookupInterface>
    {
    };

    TEST( ServiceHelper, GetServiceAsksOncePerTypeAndKeepsTheAnswer )
    {
        ServiceProvider provider;
        FirstLookup first;
        SecondLookup second;

        // Not registered yet: null, and the null answer is not kept.
        EXPECT_EQ( Helper::getService<FirstLookupInterface>( &provider ), nullptr );

        ASSERT_TRUE( provider.registerService( FirstLookupInterface::getStaticServiceName(), &first ) );
        ASSERT_TRUE( provider.registerService( SecondLookupInterface::getStaticServiceName(), &second ) );

        // The first non-null answer for each type is kept from here on.
        EXPECT_EQ( Helper::getService<FirstLookupInterface>( &provider ), &first );
        EXPECT_EQ( Helper::getService<SecondLookupInterface>( &provider ), &second );

        // Once found, the provider is no longer asked, not even after the service leaves it.
        ASSERT_TRUE( provider.unregisterService( FirstLookupInterface::getStaticServiceName() ) );
        ServiceProvider emptyProvider;
        // The kept answer comes back from an empty provider and even from null, and each type
        // keeps its own answer.
        EXPECT_EQ( Helper::getService<FirstLookupInterface>( &emptyProvider ), &first );
        EXPECT_EQ( Helper::getService<FirstLookupInterface>( nullptr ), &first );
        EXPECT_EQ( Helper::getService<SecondLookupInterface>( nullptr ), &second );
    }
}
