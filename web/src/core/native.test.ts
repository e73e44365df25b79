// @vitest-environment-options {"url": "https://app.quillmark.test/#/game"}
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('./shell', () => import('../test/fakeShell').then((m) => m.shellModule));

import { fakeShell, flushMicrotasks } from '../test/fakeShell';
import {
  FOCUS_WIDGET_ACTION_EVENT,
  WINDOW_FOCUS_EVENT,
  focusWidgetAction,
  installNativeHooks,
  isFocusWindow,
  listenFocusWidgetAction,
  notificationPermission,
  openExternalUrl,
  reportNativeError,
  scheduleFocus,
  sendSystemNotification,
  setFocusWidget,
} from './native';

const NOW = Date.UTC(2026, 11, 16, 9, 0, 0);

function stubWebviewPermission(permission: NotificationPermission | undefined) {
  if (permission === undefined) vi.stubGlobal('Notification', undefined);
  else vi.stubGlobal('Notification', { permission });
}

function collectToastMessages(): string[] {
  const messages: string[] = [];
  const onError = (event: CustomEvent<string>) => messages.push(event.detail);
  window.addEventListener('native:error', onError);
  cleanups.push(() => window.removeEventListener('native:error', onError));
  return messages;
}

const cleanups: Array<() => void> = [];

beforeEach(() => {
  fakeShell.reset();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
  stubWebviewPermission('granted');
  delete window.__QUILLMARK_WINDOW__;
});

afterEach(() => {
  while (cleanups.length) cleanups.pop()!();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  delete window.__QUILLMARK_WINDOW__;
});

describe('reportNativeError', () => {
  it.each([
    ['a bare host failure text', 'Could not save session', 'Could not save session'],
    ['an Error', new Error('Link externo inválido.'), 'Link externo inválido.'],
    ['an object with a message', { message: 'Sessão inválida. Entre novamente.' }, 'Sessão inválida. Entre novamente.'],
    ['an Error without a message', new Error(''), 'Error'],
    ['a number', 42, '42'],
    ['null', null, 'null'],
  ])('turns %s into the toast message', (_name, error, message) => {
    const messages = collectToastMessages();
    reportNativeError(error);
    expect(messages).toEqual([message]);
  });
});

describe('scheduleFocus', () => {
  const future = { startedAt: NOW - 5 * 60_000, plannedMinutes: 25 };

  it('sends each call only after the previous one settled, also after a failure', async () => {
    const first = fakeShell.hold('schedule_focus');
    const second = fakeShell.hold('schedule_focus');

    const firstCall = scheduleFocus(future);
    const secondCall = scheduleFocus(null);
    const firstOutcome = firstCall.then(
      () => 'resolved',
      (failure) => failure,
    );
    await first.called;
    await flushMicrotasks();
    expect(fakeShell.callsOf('schedule_focus')).toHaveLength(1);

    first.reject('Denied');
    expect(await firstOutcome).toBe('Denied');
    await second.called;
    expect(fakeShell.callsOf('schedule_focus').map((c) => c.args.deadline)).toEqual([NOW + 20 * 60_000, null]);

    second.resolve(null);
    await expect(secondCall).resolves.toBeUndefined();
  });

  it('keeps the order of three quick calls', async () => {
    const held = fakeShell.hold('schedule_focus');
    const calls = [scheduleFocus(future), scheduleFocus(null), scheduleFocus({ startedAt: NOW, plannedMinutes: 1 })];
    await held.called;
    held.resolve(null);
    await Promise.all(calls);
    expect(fakeShell.callsOf('schedule_focus').map((c) => c.args.deadline)).toEqual([
      NOW + 20 * 60_000,
      null,
      NOW + 60_000,
    ]);
  });

  it.each([
    { name: 'no session', session: null, webview: 'granted', host: true, deadline: null, asked: false },
    { name: 'a session already over', session: { startedAt: NOW - 30 * 60_000, plannedMinutes: 25 }, webview: 'granted', host: true, deadline: null, asked: false },
    { name: 'a session ending right now', session: { startedAt: NOW - 25 * 60_000, plannedMinutes: 25 }, webview: 'default', host: true, deadline: null, asked: false },
    { name: 'a future end with permission', session: future, webview: 'granted', host: false, deadline: NOW + 20 * 60_000, asked: false },
    { name: 'a future end granted by the host', session: future, webview: 'default', host: true, deadline: NOW + 20 * 60_000, asked: true },
    { name: 'a future end, permission undecided', session: future, webview: 'default', host: false, deadline: null, asked: true },
    { name: 'a future end, permission denied', session: future, webview: 'denied', host: true, deadline: null, asked: false },
    { name: 'a fractional end (rounded down)', session: { startedAt: NOW + 0.9, plannedMinutes: 0.5 }, webview: 'granted', host: true, deadline: NOW + 30_000, asked: false },
    { name: 'an unreadable start', session: { startedAt: Number.NaN, plannedMinutes: 25 }, webview: 'granted', host: true, deadline: null, asked: false },
  ] as const)('sends deadline $deadline for $name', async ({ session, webview, host, deadline, asked }) => {
    stubWebviewPermission(webview);
    fakeShell.answer('notification.is_permission_granted', host);
    await scheduleFocus(session);
    expect(fakeShell.callsOf('schedule_focus')).toEqual([{ cmd: 'schedule_focus', args: { deadline } }]);
    expect(fakeShell.callsOf('notification.is_permission_granted').length > 0).toBe(asked);
  });

  it('asks the permission only for a future deadline', async () => {
    stubWebviewPermission('default');
    fakeShell.answer('notification.is_permission_granted', true);
    await scheduleFocus({ startedAt: NOW - 60 * 60_000, plannedMinutes: 25 });
    expect(fakeShell.commands()).toEqual(['schedule_focus']);
    await scheduleFocus(future);
    expect(fakeShell.commands()).toEqual(['schedule_focus', 'notification.is_permission_granted', 'schedule_focus']);
  });

  it('reports the host failure text of its own call', async () => {
    fakeShell.failOnce('schedule_focus', 'Invalid deadline');
    await expect(scheduleFocus(future)).rejects.toBe('Invalid deadline');
    await expect(scheduleFocus(null)).resolves.toBeUndefined();
  });
});

describe('focus widget commands', () => {
  it('opens and closes the widget from the window "main"', async () => {
    await setFocusWidget({ startedAt: NOW, plannedMinutes: 25 });
    await setFocusWidget(null);
    await focusWidgetAction('seal');
    expect(fakeShell.calls).toEqual([
      { cmd: 'set_focus_widget', args: { active: true } },
      { cmd: 'set_focus_widget', args: { active: false } },
      { cmd: 'focus_widget_action', args: { action: 'seal' } },
    ]);
  });

  it('passes the widget actions on as text until unsubscribed', async () => {
    const actions: string[] = [];
    const stop = await listenFocusWidgetAction((action) => actions.push(action));
    fakeShell.emit(FOCUS_WIDGET_ACTION_EVENT, 'open');
    fakeShell.emit(FOCUS_WIDGET_ACTION_EVENT, 7);
    stop();
    fakeShell.emit(FOCUS_WIDGET_ACTION_EVENT, 'abort');
    expect(actions).toEqual(['open', '7']);
  });

  it('calls nothing in the window "focus" except the widget buttons', async () => {
    window.__QUILLMARK_WINDOW__ = 'focus';
    expect(isFocusWindow()).toBe(true);
    await setFocusWidget({ startedAt: NOW, plannedMinutes: 25 });
    const stop = await listenFocusWidgetAction(() => {
      throw new Error('must not be called');
    });
    expect(fakeShell.listenerCount(FOCUS_WIDGET_ACTION_EVENT)).toBe(0);
    stop();
    await focusWidgetAction('hide');
    expect(fakeShell.calls).toEqual([{ cmd: 'focus_widget_action', args: { action: 'hide' } }]);
  });

  it.each([
    [undefined, false],
    ['main', false],
    ['focus', true],
  ])('isFocusWindow with marker %s is %s', (marker, expected) => {
    if (marker !== undefined) window.__QUILLMARK_WINDOW__ = marker;
    expect(isFocusWindow()).toBe(expected);
  });
});

describe('openExternalUrl', () => {
  it.each([
    ['https://example.com/a b?q=1', 'https://example.com/a%20b?q=1'],
    ['HTTPS://Example.COM', 'https://example.com/'],
    ['http://127.0.0.1:33418/callback?code=x', 'http://127.0.0.1:33418/callback?code=x'],
    ['http://localhost:8080/', 'http://localhost:8080/'],
    ['http://[::1]:9000/cb', 'http://[::1]:9000/cb'],
  ])('opens %s in the system browser', async (address, normalised) => {
    await openExternalUrl(address);
    expect(fakeShell.calls).toEqual([{ cmd: 'opener.open_url', args: { url: normalised } }]);
  });

  it.each([
    'http://example.com/',
    'http://127.0.0.2/',
    'http://localhost.example.com/',
    'http://user@127.0.0.1:8080/',
    'data:text/html,x',
    'quillmark-agent://callback',
    'https://user@example.com/',
    'https://user:secret@example.com/',
    'https://:secret@example.com/',
    'mailto:a@example.com',
    'javascript:alert(1)',
    'file:///etc/passwd',
  ])('refuses %s with "Link externo inválido."', async (address) => {
    await expect(openExternalUrl(address)).rejects.toThrow(/^Link externo inválido\.$/);
    expect(fakeShell.calls).toEqual([]);
  });

  it('fails with the parser error for a text that is no address', async () => {
    await expect(openExternalUrl('example.com/page')).rejects.toBeInstanceOf(TypeError);
    expect(fakeShell.calls).toEqual([]);
  });
});

describe('notificationPermission', () => {
  it.each([
    { webview: 'granted', request: false, hostGranted: false, hostAnswer: 'x', expected: 'granted', asks: [] },
    { webview: 'denied', request: false, hostGranted: true, hostAnswer: 'x', expected: 'denied', asks: [] },
    { webview: 'denied', request: true, hostGranted: true, hostAnswer: 'granted', expected: 'denied', asks: [] },
    { webview: 'default', request: false, hostGranted: true, hostAnswer: 'x', expected: 'granted', asks: ['notification.is_permission_granted'] },
    { webview: 'default', request: false, hostGranted: false, hostAnswer: 'granted', expected: 'default', asks: ['notification.is_permission_granted'] },
    { webview: 'default', request: true, hostGranted: false, hostAnswer: 'granted', expected: 'granted', asks: ['notification.is_permission_granted', 'notification.request_permission'] },
    { webview: 'default', request: true, hostGranted: false, hostAnswer: 'denied', expected: 'denied', asks: ['notification.is_permission_granted', 'notification.request_permission'] },
    { webview: 'default', request: true, hostGranted: false, hostAnswer: 'prompt', expected: 'default', asks: ['notification.is_permission_granted', 'notification.request_permission'] },
    { webview: undefined, request: false, hostGranted: true, hostAnswer: 'x', expected: 'granted', asks: ['notification.is_permission_granted'] },
  ] as const)(
    'webview $webview, request $request, host granted $hostGranted → $expected',
    async ({ webview, request, hostGranted, hostAnswer, expected, asks }) => {
      stubWebviewPermission(webview);
      fakeShell.answer('notification.is_permission_granted', hostGranted);
      fakeShell.answer('notification.request_permission', hostAnswer);
      await expect(notificationPermission(request)).resolves.toBe(expected);
      expect(fakeShell.commands()).toEqual(asks);
    },
  );

  it('passes a host failure on', async () => {
    stubWebviewPermission('default');
    fakeShell.fail('notification.is_permission_granted', 'Denied');
    await expect(notificationPermission()).rejects.toBe('Denied');
  });
});

describe('sendSystemNotification', () => {
  it('shows the notification when permission is granted', async () => {
    sendSystemNotification('Missão concluída', 'Sombra voltou');
    await flushMicrotasks();
    expect(fakeShell.calls).toEqual([
      { cmd: 'notification.notify', args: { title: 'Missão concluída', body: 'Sombra voltou' } },
    ]);
  });

  it('shows nothing without permission', async () => {
    stubWebviewPermission('default');
    fakeShell.answer('notification.is_permission_granted', false);
    sendSystemNotification('t', 'b');
    await flushMicrotasks();
    expect(fakeShell.commands()).toEqual(['notification.is_permission_granted']);
  });

  it('sends a failure to the toast', async () => {
    const messages = collectToastMessages();
    fakeShell.fail('notification.notify', 'Could not show notification');
    sendSystemNotification('t', 'b');
    await flushMicrotasks();
    expect(messages).toEqual(['Could not show notification']);
  });
});

describe('installNativeHooks', () => {
  beforeEach(async () => {
    cleanups.push(await installNativeHooks());
  });

  it('raises "native:resume" and then "focus" when the window gains focus, nothing when it loses it', () => {
    const seen: string[] = [];
    const record = (event: Event) => seen.push(event.type);
    window.addEventListener('native:resume', record);
    window.addEventListener('focus', record);
    cleanups.push(() => {
      window.removeEventListener('native:resume', record);
      window.removeEventListener('focus', record);
    });

    fakeShell.emit(WINDOW_FOCUS_EVENT, false);
    expect(seen).toEqual([]);
    fakeShell.emit(WINDOW_FOCUS_EVENT, true);
    expect(seen).toEqual(['native:resume', 'focus']);
  });

  it('installs its listeners once however often it is called', async () => {
    await installNativeHooks();
    expect(fakeShell.listenerCount(WINDOW_FOCUS_EVENT)).toBe(1);
  });

  type LinkCase = {
    name: string;
    html: string;
    opens: string | null;
    toast: string | null;
  };
  const linkCases: LinkCase[] = [
    { name: 'an https link to another origin', html: '<a href="https://example.com/docs">x</a>', opens: 'https://example.com/docs', toast: null },
    { name: 'a click on an element inside such a link', html: '<a href="https://example.com/"><span id="t">x</span></a>', opens: 'https://example.com/', toast: null },
    { name: 'such a link asking for a new window', html: '<a href="https://example.com/" target="_blank" rel="noreferrer">x</a>', opens: 'https://example.com/', toast: null },
    { name: 'a link with a download attribute', html: '<a href="https://example.com/file.pdf" download>x</a>', opens: null, toast: null },
    { name: 'an http link', html: '<a href="http://example.com/">x</a>', opens: null, toast: null },
    { name: 'a same-origin link', html: '<a href="https://app.quillmark.test/other">x</a>', opens: null, toast: null },
    { name: 'a relative link', html: '<a href="/index.html">x</a>', opens: null, toast: null },
    { name: 'a hash link of the app', html: '<a href="#/board">x</a>', opens: null, toast: null },
    { name: 'a mailto link', html: '<a href="mailto:a@example.com">x</a>', opens: null, toast: null },
    { name: 'a tel link', html: '<a href="tel:+5511999999999">x</a>', opens: null, toast: null },
    { name: 'an anchor without an address', html: '<a>x</a>', opens: null, toast: null },
    { name: 'an https link with a user name', html: '<a href="https://user@example.com/">x</a>', opens: null, toast: 'Link externo inválido.' },
    { name: 'an https link with a password', html: '<a href="https://u:p@example.com/">x</a>', opens: null, toast: 'Link externo inválido.' },
    { name: 'a loopback http link with credentials', html: '<a href="http://u:p@127.0.0.1:8080/cb">x</a>', opens: null, toast: 'Link externo inválido.' },
    { name: 'such a link asking for a new window', html: '<a href="http://u:p@localhost:8080/" target="_blank">x</a>', opens: null, toast: 'Link externo inválido.' },
  ];

  it.each(linkCases)('$name', async ({ html, opens, toast }) => {
    const messages = collectToastMessages();
    const host = document.createElement('div');
    host.innerHTML = html;
    document.body.append(host);
    cleanups.push(() => host.remove());
    let prevented: boolean | null = null;
    const afterCapture = (event: Event) => {
      prevented = event.defaultPrevented;
      event.preventDefault(); // keep jsdom from trying to navigate
    };
    window.addEventListener('click', afterCapture);
    cleanups.push(() => window.removeEventListener('click', afterCapture));

    const target = host.querySelector('#t') ?? host.querySelector('a')!;
    (target as HTMLElement).click();
    await flushMicrotasks();

    const intercepted = opens !== null || toast !== null;
    expect(prevented).toBe(intercepted);
    expect(fakeShell.callsOf('opener.open_url').map((c) => c.args.url)).toEqual(opens ? [opens] : []);
    expect(messages).toEqual(toast ? [toast] : []);
  });

  it('leaves links alone once removed', async () => {
    cleanups.pop()!();
    const link = document.createElement('a');
    link.href = 'https://example.com/';
    document.body.append(link);
    cleanups.push(() => link.remove());
    const stop = (event: Event) => event.preventDefault();
    window.addEventListener('click', stop);
    cleanups.push(() => window.removeEventListener('click', stop));
    link.click();
    fakeShell.emit(WINDOW_FOCUS_EVENT, true);
    await flushMicrotasks();
    expect(fakeShell.calls).toEqual([]);
    expect(fakeShell.listenerCount(WINDOW_FOCUS_EVENT)).toBe(0);
  });
});
