package com.embervale.game;

/** Carries packets between the game and its server. */
public interface ServerTransport {
    /** Begins delivering received packets to {@code receiver}. */
    void start(PacketReceiver receiver);

    /** Queues one packet; never blocks the caller on the network. */
    void send(byte[] head, byte[] body);

    void close();
}
