#pragma once

#include "Foundation/Factory/FactoryListenerInterface.h"

namespace Tavik
{
    // A factory listener for tests: tells when the pool that holds it is deleted.
    class GoneListener
        : public FactoryListenerInterface
    {
    public:
        explicit GoneListener( bool * _gone )
            : m_gone( _gone )
        {
        }

        void destroy() override
        {
            *m_gone = true;
            delete this;
        }

        void onFactoryDestroyObject( Factorable * ) override
        {
        }

    private:
        bool * m_gone;
    };
}
