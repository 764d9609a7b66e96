package com.embervale.game;

/** The 12-byte packet head: mark, flag, command, reserved (2 bytes each), body length (4). */
public final class PacketHead {
    public static final int LENGTH = 12;
    /** Bodies larger than this are a broken or hostile stream, not a packet. */
    public static final int MAX_BODY_LENGTH = 64 * 1024;

    private PacketHead() {}

    /** The big-endian, unsigned body length of a head, or -1 when the head is not 12 bytes. */
    public static long bodyLength(byte[] head) {
        if (head == null || head.length != LENGTH) {
            return -1;
        }
        return ((head[8] & 0xFFL) << 24) | ((head[9] & 0xFFL) << 16) | ((head[10] & 0xFFL) << 8)
                | (head[11] & 0xFFL);
    }

    public static int command(byte[] head) {
        return ((head[4] & 0xFF) << 8) | (head[5] & 0xFF);
    }
}
