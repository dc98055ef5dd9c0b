#pragma once

#include <string_view>

namespace kelvaro::bridge {

// The page's side of the bridge, run before any script of the page's own. It
// defines the one object the interface talks to, `window.__kelvaro`:
//   invoke(command, args) -> Promise of the JSON result; rejects with the text
//   listen(event, handler) -> Promise of an unlisten function
// The script is a function expression: the platform back-end calls it with
// the page's channel to the host, a function that posts one text message and
// returns a Promise of the reply text (rejecting with an Error whose message
// is the rejection text), or null where the page has no channel. Each message
// is the JSON text of {cmd, args}; events arrive through __dispatch with the
// payload as JSON text (see page_messages.hpp).
inline constexpr std::string_view kPageScript = R"JS((function (post) {
  'use strict';
  if (window.__kelvaro) return;
  var subscriptions = new Map();

  function invoke(command, args) {
    if (typeof post !== 'function') return Promise.reject('the host bridge is not available');
    var message;
    try {
      message = JSON.stringify({ cmd: String(command), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject('arguments cannot be sent: ' + (e && e.message));
    }
    return post(message).then(
      function (resultText) { return JSON.parse(resultText); },
      function (error) {
        throw error && typeof error.message === 'string' ? error.message : String(error);
      });
  }

  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('handler must be a function');
    var name = String(event);
    var subscription = { handler: handler };
    var set = subscriptions.get(name);
    if (!set) { set = new Set(); subscriptions.set(name, set); }
    set.add(subscription);
    return Promise.resolve(function unlisten() { set.delete(subscription); });
  }

  function dispatch(name, payloadText) {
    var set = subscriptions.get(name);
    if (!set) return;
    Array.from(set).forEach(function (subscription) {
      try {
        subscription.handler({ event: name, payload: JSON.parse(payloadText) });
      } catch (e) {
        console.error('event handler for ' + name + ' failed', e);
      }
    });
  }

  Object.defineProperty(window, '__kelvaro', {
    value: Object.freeze({ invoke: invoke, listen: listen, __dispatch: dispatch }),
    writable: false, configurable: false, enumerable: false
  });
})
)JS";

}  // namespace kelvaro::bridge
