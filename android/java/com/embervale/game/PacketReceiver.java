package com.embervale.game;

/** Receives each whole packet that arrives from the game server. */
public interface PacketReceiver {
    void onPacket(byte[] head, byte[] body);
}
