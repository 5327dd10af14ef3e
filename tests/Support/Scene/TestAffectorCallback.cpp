/*
 * Makes affector callbacks from one static pooled factory and records each end call in a shared
 * journal. A callback records its end and destroys itself, so it must not be used afterwards.
 */
#include "Support/Scene/TestAffectorCallback.h"

#include "Foundation/Factory/FactorableUnique.h"
#include "Foundation/Factory/FactoryPool.h"

namespace Tavik
{
    std::vector<std::string> & TestAffectorCallback::journal()
    {
        static std::vector<std::string> s_journal;
        return s_journal;
    }

    Factory * TestAffectorCallback::factory()
    {
        static FactoryPtr s_factory = new FactorableUnique<FactoryPool<TestAffectorCallback, 4>>();
        return s_factory.get();
    }

    TestAffectorCallback * TestAffectorCallback::make( const std::string & _name )
    {
        TestAffectorCallback * callback = static_cast<TestAffectorCallback *>(factory()->createObject());
        callback->name = _name;
        return callback;
    }

    void TestAffectorCallback::onAffectorEnd( std::uint32_t _id, bool _isEnd )
    {
        // Name "fade", id 3 and _isEnd true give "fade.end:3:true".
        journal().push_back( name + ".end:" + std::to_string( _id ) + (_isEnd ? ":true" : ":false") );

        this->destroy();
    }
}
