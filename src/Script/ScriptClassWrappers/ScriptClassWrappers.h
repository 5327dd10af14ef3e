#pragma once

#include "Script/ScriptClassExtract/ScriptClassExtract.h"
#include "Script/ScriptClassWrapper/ScriptClassWrapper.h"

#include "Interface/Script/ScriptServiceInterface.h"

#include "Kernel/ServiceProvider/ServiceHelper.h"
#include "Kernel/Stringize/StringizeHelper.h"

#include "quillet/type_cast.h"

namespace Tavik
{
    class ServiceProviderInterface;

    // Gives the script service the class wrapper, and the binding its cast, of every
    // script-visible node and resource class: each engine object then crosses as the one script
    // object it keeps. Before any script class is declared.
    void registerScriptClassWrappers( ServiceProviderInterface * _serviceProvider );

    // The same for one class T under its script name.
    template<class T>
    void registerScriptClassWrapper( ServiceProviderInterface * _serviceProvider, const char * _name )
    {
        quillet::type_cast_ptr cast( new ScriptClassExtract<T>() );
        quillet::register_type_cast( quillet::class_info<T>(), cast.get() );

        ScriptServiceInterface * scriptService = Helper::getService<ScriptServiceInterface>( _serviceProvider );

        scriptService->setWrapper( Helper::stringizeString( _serviceProvider, _name, (std::size_t)-1 ), new ScriptClassWrapper<T>() );
    }
}
