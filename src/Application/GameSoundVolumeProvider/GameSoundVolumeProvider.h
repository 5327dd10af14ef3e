/*
 * Declares a SoundVolumeProviderInterface that holds the service provider and game given at
 * construction and reports volume changes through the game.
 */
#pragma once

#include "Interface/Sound/SoundVolumeProviderInterface.h"

namespace Tavik
{
    class Game;
    class ServiceProviderInterface;

    // Tells the game's personality the effective sound, music and voice volumes.
    class GameSoundVolumeProvider
        : public SoundVolumeProviderInterface
    {
    public:
        GameSoundVolumeProvider( ServiceProviderInterface * _serviceProvider, Game * _game );
        ~GameSoundVolumeProvider() override;

    public:
        void onSoundChangeVolume( float _sound, float _music, float _voice ) override;

    protected:
        ServiceProviderInterface * m_serviceProvider;
        // May be null; the volume hook then does nothing.
        Game * m_game;
    };
}
