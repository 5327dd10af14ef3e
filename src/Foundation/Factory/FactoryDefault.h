#pragma once

#include "Foundation/Factory/Factory.h"

namespace Tavik
{
    // A factory without pooling, for types with few instances: plain new and delete.
    template<class T>
    class FactoryDefault
        : public Factory
    {
    protected:
        Factorable * _createObject() override
        {
            T * object = new T();

            return object;
        }

        void _destroyObject( Factorable * _object ) override
        {
            delete _object;
        }
    };
}
