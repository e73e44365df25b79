import { cleanCookieValue, cookieText } from './lmsCookies';

test.each([
  { pasted: 'd2lSessionVal=abc;', value: 'abc' },
  { pasted: '  d2lSessionVal = abc  ', value: 'abc' },
  { pasted: 'd2lSecureSessionVal=sec; d2lSessionVal=abc; other=1', value: 'abc' },
  { pasted: 'abc', value: 'abc' },
  { pasted: 'x=y=z', value: 'z' },
  { pasted: 'abc;def', value: 'abc' },
  { pasted: 'abc\ndef', value: 'abc' },
  { pasted: 'ab\u0007c', value: 'ab' },
  { pasted: '', value: '' },
])('"$pasted" gives "$value"', ({ pasted, value }) => {
  expect(cleanCookieValue(pasted, 'd2lSessionVal')).toBe(value);
});

test.each([
  { first: 'abc', second: '', text: 'd2lSessionVal=abc' },
  { first: 'd2lSessionVal=abc; d2lSecureSessionVal=sec', second: 'd2lSecureSessionVal=sec;', text: 'd2lSessionVal=abc; d2lSecureSessionVal=sec' },
  { first: '   ', second: 'sec', text: null },
  { first: 'abc\r\nInjected: 1', second: 'sec\nextra', text: 'd2lSessionVal=abc; d2lSecureSessionVal=sec' },
])('cookie text of "$first" and "$second"', ({ first, second, text }) => {
  expect(cookieText(first, second)).toBe(text);
});
