/*
 * Builds the key that picks a fixed-function combiner program from the texture stage states, the
 * bound textures and the alpha test, then returns the program cached for that key, creating it on
 * first use. Validation happens while the key is built, so an unsupported operation or argument
 * fails the call before any program is looked up or made.
 */
#include "Host/Direct3D9/HostDirect3DDevice9.h"

#include <cstring>

HRESULT HostDirect3DDevice9::selectProgram_( HostCombinerProgram ** _program )
{
    HostCombinerKey key;
    // Every field not set below stays zero, so the same states always give a byte-identical key,
    // including for disabled stages and when there is no alpha test.
    std::memset( &key, 0, sizeof( key ) );

    bool enabled = true;
    for( DWORD stage = 0; stage != HostCombinerKey::STAGES; ++stage )
    {
        const DWORD * states = m_stageStates[stage];

        // The first stage whose colour operation is disabled ends the cascade: it and every later
        // stage are keyed as disabled and skip validation, whatever their own states hold. With
        // stage 1 disabled, stage 2's operations are neither checked nor used.
        if( enabled == true && states[D3DTSS_COLOROP] == D3DTOP_DISABLE )
        {
            enabled = false;
        }

        if( enabled == false )
        {
            key.colorOp[stage] = D3DTOP_DISABLE;
            continue;
        }

        if( HostCombinerProgram::isSupportedOperation( states[D3DTSS_COLOROP] ) == false )
        {
            return D3DERR_UNSUPPORTEDCOLOROPERATION;
        }

        if( HostCombinerProgram::isSupportedOperation( states[D3DTSS_ALPHAOP] ) == false )
        {
            return D3DERR_UNSUPPORTEDALPHAOPERATION;
        }

        const DWORD arguments[4] = {states[D3DTSS_COLORARG1], states[D3DTSS_COLORARG2], states[D3DTSS_ALPHAARG1], states[D3DTSS_ALPHAARG2]};
        for( DWORD argument : arguments )
        {
            // Each argument may select only sources up to D3DTA_SPECULAR and may carry only the
            // complement and alpha-replicate modifiers; any other bit fails. What remains fits in
            // a byte, so the casts below lose nothing.
            if( (argument & D3DTA_SELECTMASK) > D3DTA_SPECULAR || (argument & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)) != 0 )
            {
                return D3DERR_UNSUPPORTEDCOLORARG;
            }
        }

        key.colorOp[stage] = static_cast<BYTE>(states[D3DTSS_COLOROP]);
        key.colorArg1[stage] = static_cast<BYTE>(states[D3DTSS_COLORARG1]);
        key.colorArg2[stage] = static_cast<BYTE>(states[D3DTSS_COLORARG2]);
        key.alphaOp[stage] = static_cast<BYTE>(states[D3DTSS_ALPHAOP]);
        key.alphaArg1[stage] = static_cast<BYTE>(states[D3DTSS_ALPHAARG1]);
        key.alphaArg2[stage] = static_cast<BYTE>(states[D3DTSS_ALPHAARG2]);
        // The key records only whether the low word names coordinate set 0 or some other set. The
        // high word and the exact index are dropped.
        key.texCoordIndex[stage] = (states[D3DTSS_TEXCOORDINDEX] & 0xFFFF) == 0 ? 0 : 1;
        key.textureBound[stage] = m_textures[stage] != nullptr ? 1 : 0;
    }

    // The alpha function stays zero in the key when the test is off or always passes, so both
    // cases share one program.
    if( m_renderStates[D3DRS_ALPHATESTENABLE] != 0 && m_renderStates[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS )
    {
        DWORD function = m_renderStates[D3DRS_ALPHAFUNC];
        // Functions outside the known compare range are keyed as D3DCMP_NEVER.
        key.alphaFunc = static_cast<BYTE>(function >= D3DCMP_NEVER && function <= D3DCMP_GREATEREQUAL ? function : D3DCMP_NEVER);
    }

    std::map<HostCombinerKey, HostCombinerProgram *>::iterator found = m_programs.find( key );
    if( found != m_programs.end() )
    {
        *_program = found->second;
        return D3D_OK;
    }

    // A failed creation caches nothing, so the next call with the same key tries again. Programs
    // made here stay in m_programs and are reused for every later match.
    HostCombinerProgram * program = HostCombinerProgram::create( key );
    if( program == nullptr )
    {
        return D3DERR_DRIVERINTERNALERROR;
    }

    m_programs.emplace( key, program );
    *_program = program;

    return D3D_OK;
}
