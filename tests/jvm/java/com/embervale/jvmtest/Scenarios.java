package com.embervale.jvmtest;

import com.crash.JNICrashHandler;
import com.embervale.game.GameRenderer;
import com.embervale.game.KroHelper;
import com.embervale.game.PacketReceiver;
import com.embervale.game.ServerTransport;
import com.embervale.game.TcpServerTransport;
import com.ovra.ad.AdManager;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import javax.imageio.ImageIO;

/**
 * One scenario per child JVM (run under -Xcheck:jni by JvmTestRunner): the game is loaded into
 * this VM and driven through the Java classes. A failed check prints "FAIL: ..." and exits 1.
 */
public final class Scenarios {
    static final byte[] LOGIN_HEAD_ID_0 = bytes(0x52, 0x9E, 0, 1, 0, 0, 0, 0, 0, 0, 0, 6);
    static final byte[] LOGIN_BODY_ID_0 = bytes(0, 0, 0, 0, 0, 0);

    /** Keeps every packet the game sends, delivering nothing back unless told to. */
    static final class RecordingTransport implements ServerTransport {
        final List<byte[][]> sent = new ArrayList<>();
        PacketReceiver receiver;

        @Override
        public void start(PacketReceiver packetReceiver) {
            receiver = packetReceiver;
        }

        @Override
        public synchronized void send(byte[] head, byte[] body) {
            sent.add(new byte[][] {head.clone(), body.clone()});
        }

        @Override
        public void close() {}
    }

    private final Path dataDir = Paths.get(System.getProperty("embervale.data"));
    private final GameRenderer renderer = new GameRenderer(
            System.getProperty("embervale.resources"), dataDir.toString(), true);
    private final List<String> openedUrls = new ArrayList<>();

    public static void main(String[] args) throws Exception {
        new Scenarios().run(args[0]);
        System.out.println("SCENARIO DONE");
        System.exit(0);
    }

    void run(String name) throws Exception {
        switch (name) {
            case "onload": onLoad(); break;
            case "launch": launch(); break;
            case "second_init": secondInit(); break;
            case "pause": pause(); break;
            case "login": login(); break;
            case "bad_packets": badPackets(); break;
            case "urls": urls(); break;
            case "ads": ads(); break;
            case "ads_missing": adsMissing(); break;
            case "java_exception": javaException(); break;
            case "crash": crash(); break;
            case "ward_touches": wardTouches(); break;
            default: fail("unknown scenario " + name);
        }
    }

    void onLoad() {
        check(NativeProbe.vmStored(), "the VM is stored when the library loads");
        check(NativeProbe.onLoadVersion() == 0x00010004, "JNI_OnLoad answers JNI 1.4");
    }

    RecordingTransport launchWithRecorder() {
        RecordingTransport transport = new RecordingTransport();
        new KroHelper(renderer, transport, openedUrls::add).ready();
        renderer.onSurfaceCreated(1024, 768);
        return transport;
    }

    void launch() {
        check(NativeProbe.applicationAddress() == 0, "no application before the surface");
        RecordingTransport transport = launchWithRecorder();
        check(NativeProbe.applicationAddress() != 0, "the first surface creates the application");
        check(transport.sent.size() == 1, "one packet sent at launch, got " + transport.sent.size());
        check(Arrays.equals(transport.sent.get(0)[0], LOGIN_HEAD_ID_0),
                "login head " + hex(transport.sent.get(0)[0]));
        check(Arrays.equals(transport.sent.get(0)[1], LOGIN_BODY_ID_0),
                "login body " + hex(transport.sent.get(0)[1]));
        for (int i = 0; i < 10; i++) {
            renderer.drawFrame(1f / 60f);
        }
        check(NativeProbe.isAnimating(), "the game keeps running frames");
    }

    void secondInit() {
        RecordingTransport transport = launchWithRecorder();
        long application = NativeProbe.applicationAddress();
        NativeProbe.watchForeground();
        renderer.drawFrame(1f / 60f);
        renderer.onSurfaceCreated(1024, 768);
        renderer.drawFrame(1f / 60f);
        check(NativeProbe.applicationAddress() == application, "no second application");
        check(NativeProbe.foregroundPosts() == 1,
                "one foreground notification, got " + NativeProbe.foregroundPosts());
        check(transport.sent.size() == 1, "the game does not launch (log in) again");
    }

    void pause() throws Exception {
        launchWithRecorder();
        Path infor = dataDir.resolve("infor/infor.txt");
        Files.deleteIfExists(infor);
        check(NativeProbe.isAnimating(), "running before the pause");
        KroHelper.gameActivityOnPause();
        check(!NativeProbe.isAnimating(), "the pause stops the frames");
        check(Files.exists(infor), "the pause writes the game information file");
        check(new String(Files.readAllBytes(infor), "UTF-8").contains("\"clientId\""),
                "the written file holds the client id");
    }

    void login() throws Exception {
        KroHelper helper = new KroHelper(renderer, TcpServerTransport.fromSettings(), null);
        helper.ready();
        renderer.onSurfaceCreated(1024, 768);
        long deadline = System.currentTimeMillis() + 10000;
        while (!NativeProbe.loginSucceeded() && System.currentTimeMillis() < deadline) {
            renderer.drawFrame(1f / 60f);
            Thread.sleep(10);
        }
        check(NativeProbe.loginSucceeded(), "the server's login response arrived");
        System.out.println("CLIENT_ID=" + NativeProbe.clientId());
        helper.close();
    }

    void badPackets() {
        launchWithRecorder();
        byte[] loginHead = bytes(0x52, 0x9E, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4);
        byte[] goodBody = bytes(0, 0, 0x30, 0x39);
        Object[][] refused = {
            {"null head", null, goodBody},
            {"null body", loginHead, null},
            {"empty head", new byte[0], goodBody},
            {"short head", Arrays.copyOf(loginHead, 11), goodBody},
            {"body shorter than the head says", loginHead, bytes(0, 0)},
            {"login body under 4 bytes", bytes(0x52, 0x9E, 0, 1, 0, 1, 0, 0, 0, 0, 0, 3),
                bytes(0, 0, 0x30)},
            {"empty body for a login response", bytes(0x52, 0x9E, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0),
                new byte[0]},
        };
        for (Object[] c : refused) {
            boolean handled = KroHelper.recevedDataFromServer((byte[]) c[1], 0, (byte[]) c[2]);
            check(!handled, c[0] + " is refused");
            check(NativeProbe.clientId() == 0, c[0] + " stores no id");
        }
        check(!NativeProbe.loginSucceeded(), "no refused packet counts as a login");
        check(KroHelper.recevedDataFromServer(bytes(0x52, 0x9E, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0), 0,
                      new byte[0]),
                "an unknown command with an empty body is acknowledged");
        check(KroHelper.recevedDataFromServer(loginHead, 0, goodBody), "a login response is handled");
        check(NativeProbe.clientId() == 12345, "00 00 30 39 stores 12345");
    }

    void urls() {
        launchWithRecorder();
        String[] direct = {
            "https://embervale.example/comment?id=7&x=a b",
            "https://例え.jp/ü/😀",
        };
        for (String url : direct) {
            NativeProbe.openUrl(url);
        }
        NativeProbe.share(1, "abc");
        NativeProbe.share(0, "hi");
        NativeProbe.share(4, "t%20x");
        NativeProbe.share(5, "nothing");
        List<String> expected = Arrays.asList(direct[0], direct[1],
                "https://twitter.com/intent/tweet?text=abc",
                "https://www.facebook.com/sharer/sharer.php?s=100&p[title]=Skerry Lamp"
                        + "&p[summary]=hi&p[url]=https://embervale.example/",
                "https://share.v.t.qq.com/index.php?c=share&a=index&url=t%20x");
        check(openedUrls.equals(expected), "opened " + openedUrls);
        NativeProbe.shareDefault(2);
        String weibo = openedUrls.get(openedUrls.size() - 1);
        check(weibo.startsWith("https://service.weibo.com/share/share.php?title=%E5")
                        && weibo.contains("Embervale"),
                "the default text reaches Java as it stands: " + weibo);
    }

    void ads() {
        check(!NativeProbe.isAvilable(), "no ad manager before it is ready");
        new AdManager().ready();
        check(NativeProbe.isAvilable(), "the ad manager is available once ready");
        check(!NativeProbe.isInterstitialAdReady(), "no network: no interstitial ad");
        AdManager.setNetwork(() -> true);
        check(NativeProbe.isInterstitialAdReady(), "the network's true answer comes through");
        AdManager.setNetwork(() -> false);
        check(!NativeProbe.isInterstitialAdReady(), "the network's false answer comes through");
        NativeProbe.callEveryAd();
        AdManager.interstitialAdClosed();
        check(NativeProbe.adClosedCount() == 0, "no callback hears nothing");
        NativeProbe.setAdCallback();
        AdManager.interstitialAdClosed();
        AdManager.interstitialAdClosed();
        check(NativeProbe.adClosedCount() == 2, "the callback stays set, heard "
                + NativeProbe.adClosedCount());
    }

    void adsMissing() {
        check(!NativeProbe.isInterstitialAdReady(), "a missing ad class answers false");
        NativeProbe.callEveryAd();
        NativeProbe.openUrl("https://embervale.example/");
        NativeProbe.sendToServer(LOGIN_HEAD_ID_0, LOGIN_BODY_ID_0);
        check(NativeProbe.vmStored(), "the VM keeps running after the failed lookups");
    }

    void javaException() {
        RecordingTransport transport = new RecordingTransport();
        new KroHelper(renderer, transport, url -> {
            if (url.contains("throw")) {
                throw new IllegalStateException("browser broke");
            }
            openedUrls.add(url);
        }).ready();
        NativeProbe.openUrl("https://embervale.example/throw");
        NativeProbe.openUrl("https://embervale.example/after");
        check(openedUrls.equals(Arrays.asList("https://embervale.example/after")),
                "the call after a throwing one still works: " + openedUrls);
    }

    // A phone's surface that is not 4:3, so a tap lands right only through the game's screen
    // adaptation.
    static final int SURFACE_WIDTH = 1280;
    static final int SURFACE_HEIGHT = 800;
    // The view's pbuffer is this wide, so the surface can later grow wider than the frame.
    static final int WIDE_SURFACE_WIDTH = 1600;
    static final int WARD = 1000003;
    static final int PILLOW_CLOSE_UP = 1100002;
    static final float[] PILLOW = {177f, 288f};  // the centre of the pillow's board (design)
    static final float[] BED = {250f, 240f};

    /**
     * Where a point of the game's 1024 x 768 design screen shows on the surface, in view
     * pixels (origin top-left), by the game scene's own transform: scaled to the surface
     * height about the surface's centre, its left edge moved by half the width it lacks.
     */
    static float[] designToViewPixels(float[] design, int width, int height) {
        float scale = height / 768f;
        float worldX = (1024f - width) / -2f * scale + width / 2f + (design[0] - width / 2f) * scale;
        float worldY = (768f - height) / -2f * scale + height / 2f
                + (design[1] - height / 2f) * scale;
        return new float[] {worldX, height - worldY};
    }

    void frames(int count) {
        for (int i = 0; i < count; i++) {
            renderer.drawFrame(1f / 60f);
        }
    }

    /** Runs frames until nothing moves any more (pictures decode on other threads). */
    void settle() throws InterruptedException {
        long deadline = System.currentTimeMillis() + 30000;
        do {
            frames(6);
            if (NativeProbe.isSettled()) {
                return;
            }
            Thread.sleep(1);
        } while (System.currentTimeMillis() < deadline);
        fail("the game did not settle");
    }

    void tap(int pointerId, float[] design) throws InterruptedException {
        float[] at = designToViewPixels(design, SURFACE_WIDTH, SURFACE_HEIGHT);
        renderer.touchDown(pointerId, at[0], at[1]);
        frames(3);
        renderer.touchUp(pointerId, at[0], at[1]);
        // Apart from the next tap by more than a double click's time.
        frames(45);
        settle();
    }

    /** The save's window and close-up, read back from the data folder. */
    int[] savedWindows() throws Exception {
        String recover = new String(Files.readAllBytes(dataDir.resolve("temp/recover.txt")),
                "UTF-8");
        return new int[] {savedNumber(recover, "baseWindTag"), savedNumber(recover, "popWindTag")};
    }

    static int savedNumber(String json, String key) {
        java.util.regex.Matcher m = java.util.regex.Pattern
                .compile("\"" + key + "\"\\s*:\\s*(-?\\d+)").matcher(json);
        check(m.find(), "the save has " + key + ": " + json);
        return Integer.parseInt(m.group(1));
    }

    // The pictures the pixel checks look for, from the game's content: the ward's room fills
    // the 1024 x 768 design screen; the pillow's close-up is centred on it.
    static final String WARD_PICTURE = "bg_ward.png";
    static final String PILLOW_PICTURE = "pop_pillow_bg.png";
    // A channel of a surface pixel may differ this much from the picture's texel at that place:
    // the scaled picture is sampled nearest, so a sample beside an edge can take its
    // neighbour's texel; colours in flat areas match to a level or two.
    static final int CHANNEL_TOLERANCE = 24;
    // Props, labels and the message bar cover part of each picture, so not every sample of a
    // picture on screen matches: about 0.7 of the ward's do, nearly all of the close-up's. A
    // picture that is not on screen (the ward dimmed behind the close-up, the close-up while
    // it is shut) matches almost nowhere (under 0.05). Half lies well between the two.
    static final double ON_SCREEN_SHARE = 0.5;

    BufferedImage contentPicture(String name) throws IOException {
        BufferedImage picture = ImageIO.read(
                Paths.get(System.getProperty("embervale.resources"), "normal", name).toFile());
        check(picture != null, "the content has " + name);
        return picture;
    }

    /**
     * The share of a grid of the picture's opaque texels that the surface shows at their place,
     * the picture's top-left at `designTopLeft` on the design screen (y up, as the game counts).
     * The surface is read from the view through the test's helper (glReadPixels), so what is
     * checked is what the phone's view would show.
     */
    double shareOnSurface(BufferedImage picture, float[] designTopLeft, int width, int height) {
        check(NativeProbe.glError() == 0, "no GL error before the read");
        int[] surface = NativeProbe.readSurface(width, height);
        check(surface != null && surface.length == width * height, "the surface is read back");
        float[] place = framePlace(width, height);
        int samples = 0;
        int shown = 0;
        final int step = 16;
        for (int py = step / 2; py < picture.getHeight(); py += step) {
            for (int px = step / 2; px < picture.getWidth(); px += step) {
                int texel = picture.getRGB(px, py);
                if ((texel >>> 24) != 0xFF) {
                    continue;
                }
                float[] design = {designTopLeft[0] + px + 0.5f, designTopLeft[1] - py - 0.5f};
                float[] at = designToViewPixels(design, SURFACE_WIDTH, SURFACE_HEIGHT);
                int x = (int) (place[0] + at[0] * place[2]);
                int y = (int) (place[1] + at[1] * place[2]);
                if (x < 0 || y < 0 || x >= width || y >= height) {
                    continue;
                }
                samples++;
                if (closeColours(surface[y * width + x], texel)) {
                    shown++;
                }
            }
        }
        check(samples > 100, "enough of " + picture + " lies on the surface: " + samples);
        return (double) shown / samples;
    }

    /**
     * Where the game's frame (the first surface's size) shows on a surface of this size: its
     * left and top edges in view pixels and its scale. It is fitted whole and centred, its
     * shape kept, in whole pixels, with an odd pixel of the bars going right and up.
     */
    static float[] framePlace(int width, int height) {
        float fit = Math.min((float) width / SURFACE_WIDTH, (float) height / SURFACE_HEIGHT);
        float shownWidth = Math.round(SURFACE_WIDTH * fit);
        float shownHeight = Math.round(SURFACE_HEIGHT * fit);
        float left = (float) Math.floor((width - shownWidth) / 2f);
        float bottom = (float) Math.floor((height - shownHeight) / 2f);
        return new float[] {left, height - bottom - shownHeight, fit};
    }

    static boolean closeColours(int a, int b) {
        for (int shift = 0; shift <= 16; shift += 8) {
            if (Math.abs((a >> shift & 0xFF) - (b >> shift & 0xFF)) > CHANNEL_TOLERANCE) {
                return false;
            }
        }
        return true;
    }

    /** Checks the ward, or the pillow's close-up over it, is what the surface shows. */
    void checkOnScreen(boolean closeUp, int width, int height) throws IOException {
        double ward = shareOnSurface(contentPicture(WARD_PICTURE), new float[] {0f, 768f},
                width, height);
        double pillow = shareOnSurface(contentPicture(PILLOW_PICTURE),
                new float[] {512f - 360f, 384f + 280f}, width, height);
        System.out.printf("on a %dx%d surface: ward %.2f, pillow's close-up %.2f%n", width,
                height, ward, pillow);
        if (closeUp) {
            check(pillow >= ON_SCREEN_SHARE, "the pillow's close-up shows: " + pillow);
            check(ward < ON_SCREEN_SHARE, "the ward is dimmed behind it: " + ward);
        } else {
            check(ward >= ON_SCREEN_SHARE, "the ward shows: " + ward);
            check(pillow < ON_SCREEN_SHARE, "no close-up shows: " + pillow);
        }
    }

    void wardTouches() throws Exception {
        new KroHelper(renderer, new RecordingTransport(), openedUrls::add).ready();
        // The view's context, current on this (the render) thread before the first surface.
        check(NativeProbe.makeSurfaceCurrent(WIDE_SURFACE_WIDTH, SURFACE_HEIGHT),
                "an EGL pbuffer context stands in for the view's");
        renderer.onSurfaceCreated(SURFACE_WIDTH, SURFACE_HEIGHT);
        renderer.onSurfaceChanged(SURFACE_WIDTH, SURFACE_HEIGHT);
        long deadline = System.currentTimeMillis() + 60000;
        while (NativeProbe.baseWindowTag() != WARD && System.currentTimeMillis() < deadline) {
            frames(30);
            Thread.sleep(1);
        }
        check(NativeProbe.baseWindowTag() == WARD, "the ward is on screen after the launch");
        settle();
        checkOnScreen(false, SURFACE_WIDTH, SURFACE_HEIGHT);

        tap(0, BED);
        check(NativeProbe.popWindowTag() == -1, "the bed only talks");

        // A gesture the platform takes away (a cancel) is no tap, for the second finger too.
        float[] pillow = designToViewPixels(PILLOW, SURFACE_WIDTH, SURFACE_HEIGHT);
        renderer.touchDown(3, pillow[0], pillow[1]);
        frames(3);
        renderer.touchMove(3, pillow[0] + 4f, pillow[1] + 2f);
        renderer.touchCancel(3, pillow[0] + 4f, pillow[1] + 2f);
        frames(45);
        settle();
        check(NativeProbe.popWindowTag() == -1, "a cancelled touch opens nothing");

        // The pillow's pixels on a surface this size are not its design coordinates.
        check(Math.abs(pillow[0] - PILLOW[0]) > 50f, "the test taps through the adaptation");
        tap(1, PILLOW);
        check(NativeProbe.popWindowTag() == PILLOW_CLOSE_UP,
                "the pillow's close-up is open, got " + NativeProbe.popWindowTag());
        checkOnScreen(true, SURFACE_WIDTH, SURFACE_HEIGHT);

        renderer.onPause();
        check(!NativeProbe.isAnimating(), "the pause stops the frames");
        int[] saved = savedWindows();
        check(saved[0] == WARD && saved[1] == PILLOW_CLOSE_UP,
                "the save holds the ward and the pillow's close-up: " + Arrays.toString(saved));

        renderer.onResume();
        check(NativeProbe.isAnimating(), "the resume runs the frames again");
        frames(10);
        renderer.backPressed();
        settle();
        check(NativeProbe.popWindowTag() == -1, "the back key closes the close-up");
        check(NativeProbe.baseWindowTag() == WARD, "and leaves the ward on screen");
        checkOnScreen(false, SURFACE_WIDTH, SURFACE_HEIGHT);

        // The view's context is destroyed and a new one made (the app went away and came
        // back): every GL name is gone, and the game draws the ward again on the new context.
        check(NativeProbe.makeSurfaceCurrent(WIDE_SURFACE_WIDTH, SURFACE_HEIGHT),
                "a new context stands in for the view's");
        renderer.onSurfaceCreated(SURFACE_WIDTH, SURFACE_HEIGHT);
        renderer.onSurfaceChanged(SURFACE_WIDTH, SURFACE_HEIGHT);
        settle();
        check(NativeProbe.baseWindowTag() == WARD, "the ward stays after the new context");
        checkOnScreen(false, SURFACE_WIDTH, SURFACE_HEIGHT);
        // Back with nothing open pauses the game; back again closes the pause panel.
        renderer.backPressed();
        settle();
        check(NativeProbe.baseWindowTag() == WARD, "back with nothing open leaves the ward");
        renderer.backPressed();
        settle();

        // The surface shrinks to half its size (a split screen): the picture is fitted into
        // it, which at the same shape halves it, so the pillow is at half its pixel position.
        renderer.onSurfaceChanged(SURFACE_WIDTH / 2, SURFACE_HEIGHT / 2);
        float[] half = {pillow[0] / 2f, pillow[1] / 2f};
        renderer.touchDown(0, half[0], half[1]);
        frames(3);
        renderer.touchUp(0, half[0], half[1]);
        frames(45);
        settle();
        check(NativeProbe.popWindowTag() == PILLOW_CLOSE_UP,
                "a tap on the smaller surface opens the close-up again");
        checkOnScreen(true, SURFACE_WIDTH / 2, SURFACE_HEIGHT / 2);

        // A surface wider than the game's frame: the frame keeps its shape in the middle, bars
        // of one colour beside it.
        renderer.onSurfaceChanged(WIDE_SURFACE_WIDTH, SURFACE_HEIGHT);
        frames(3);
        checkOnScreen(true, WIDE_SURFACE_WIDTH, SURFACE_HEIGHT);
        int[] wide = NativeProbe.readSurface(WIDE_SURFACE_WIDTH, SURFACE_HEIGHT);
        int bar = (WIDE_SURFACE_WIDTH - SURFACE_WIDTH) / 2;
        for (int y = 0; y < SURFACE_HEIGHT; y += 50) {
            for (int x : new int[] {0, bar - 1, WIDE_SURFACE_WIDTH - bar, WIDE_SURFACE_WIDTH - 1}) {
                check(wide[y * WIDE_SURFACE_WIDTH + x] == wide[0],
                        "the bars are of one colour, not at " + x + "," + y);
            }
        }

        renderer.onPause();
        saved = savedWindows();
        check(saved[0] == WARD && saved[1] == PILLOW_CLOSE_UP,
                "the next save holds it too: " + Arrays.toString(saved));
        renderer.touchDown(0, half[0], half[1]);
        renderer.backPressed();
        check(NativeProbe.popWindowTag() == PILLOW_CLOSE_UP, "nothing reaches a paused game");
    }

    void crash() {
        new JNICrashHandler().ready();
        launchWithRecorder();
        System.out.println("ABOUT TO CRASH");
        System.out.flush();
        NativeProbe.crashNow();
        fail("the process survived a native crash");
    }

    static void check(boolean condition, String what) {
        if (!condition) {
            fail(what);
        }
    }

    static void fail(String what) {
        System.out.println("FAIL: " + what);
        System.out.flush();
        System.exit(1);
    }

    static byte[] bytes(int... values) {
        byte[] out = new byte[values.length];
        for (int i = 0; i < values.length; i++) {
            out[i] = (byte) values[i];
        }
        return out;
    }

    static String hex(byte[] data) {
        StringBuilder out = new StringBuilder();
        for (byte b : data) {
            out.append(String.format("%02X ", b & 0xFF));
        }
        return out.toString().trim();
    }
}
