import { ApiError } from './apiClient';
import { failureText, NO_CONNECTION_TEXT } from './failureText';

const FALLBACK = 'Falha na operação.';

test.each<[string, unknown, string]>([
  ['an error message', new Error('Sem rede'), 'Sem rede'],
  ['an error without a message', new Error(''), FALLBACK],
  ['the detail of a refusal', new ApiError('HTTP 409', 409, 'Nome já usado'), 'Nome já usado'],
  ['a refusal with an object detail, by its message', new ApiError('Pedido inválido', 422, [{ loc: ['body'] }]), 'Pedido inválido'],
  ['the bridge’s bare text', 'Link externo inválido.', 'Link externo inválido.'],
  ['a blank bare text', '  ', FALLBACK],
  ['an object with a message', { message: 'Tempo esgotado' }, 'Tempo esgotado'],
  ['an object with a non-text message', { message: 42 }, FALLBACK],
  ['nothing', undefined, FALLBACK],
  ['null', null, FALLBACK],
  ['a number', 500, FALLBACK],
  ['an error of the program, not of the network', new TypeError("Cannot read properties of undefined (reading 'id')"), "Cannot read properties of undefined (reading 'id')"],
  ['a refusal whose detail names the network', new ApiError('Failed to fetch', 502, 'Failed to fetch upstream'), 'Failed to fetch upstream'],
])('%s', (_name, error, text) => {
  expect(failureText(error, FALLBACK)).toBe(text);
});

// A request that never reached the service reads the same in every engine, in the interface's language.
test.each<[string, unknown]>([
  ['Chromium', new TypeError('Failed to fetch')],
  ['WebKit', new TypeError('Load failed')],
  ['WebKit, the connection lost', new TypeError('The network connection was lost.')],
  ['WebKitGTK, the host refusing', new TypeError('Could not connect to 127.0.0.1: Connection refused')],
  ['Firefox', new TypeError('NetworkError when attempting to fetch resource.')],
  ['an abort', new DOMException('The operation was aborted.', 'AbortError')],
  ['a time-out', new DOMException('signal timed out', 'TimeoutError')],
  ['an abort as a plain object', { name: 'AbortError', message: 'aborted' }],
])('a network failure in %s reads as no connection', (_engine, error) => {
  expect(failureText(error, FALLBACK)).toBe(NO_CONNECTION_TEXT);
});
